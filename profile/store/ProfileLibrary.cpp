// Game data store and player profile.
