// placeholder until the desktop host's first source lands
