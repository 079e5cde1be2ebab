#pragma once
// The one place that knows every scene of the game: the title, the map and the level behind each
// map stop, with the skeletons each level shows. The launch handler registers them once.
void registerGameScenes();
