#pragma once
// Skeleton files read and parsed ahead, on the background worker, while the scene before is
// still playing: the level map asks for a level's skeletons when a stop is tapped, and the level
// that opens two seconds later finds them parsed instead of parsing them inside the step that
// builds it.
//
// The worker makes what SkeletonData::load would make of the same files: the skeleton at scale
// 1 and its atlas without the page pictures, with the log lines kept. When the skeleton is
// loaded, the main thread looks the page pictures up, writes the kept lines and scales a copy,
// so what is loaded, drawn and logged does not depend on the worker. A file nobody asked for,
// a build without threads or a run with prefetching off reads the file when it is first used,
// as before; so does a file the worker could not use, which is then read again the usual way
// and its fault logged as usual.
#include <memory>
#include <string>

namespace engine {

class SkeletonData;

// Off unless switched on (windowed runs switch it on with decoding ahead).
void setSkeletonPrefetch(bool on);

// Starts reading and parsing a skeleton and its atlas (asset names); nothing when prefetching
// is off, the files are already under way or either is missing.
void prefetchSkeleton(const std::string& jsonFile, const std::string& atlasFile);

// The prefetched skeleton of these files at scale 1 with its pages found, waiting for the
// worker if need be; null when none was asked for or the worker could not use the files.
std::shared_ptr<const SkeletonData> takePrefetchedSkeleton(const std::string& jsonFile, const std::string& atlasFile);

// A scene has settled: drops what was asked for before the scene that has just gone (files
// asked for on the map serve the level it opened until that level has gone in turn).
void forgetPrefetchedSkeletons();

}  // namespace engine
