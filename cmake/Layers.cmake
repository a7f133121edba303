# The layers of the code, lowest first, and which folders each may include from besides its own.
# Dependencies point down: the engine layer knows nothing of the game; scenes/ is the only place
# that knows the whole wiring; app/ is the program. The build gives each folder an include root
# that holds only these folders, so an upward include does not compile; the layer test checks
# the same over the source tree.
set(KNIFE_LAYERS platform assets game economy playfield screens session shop content scenes host driver tools window app)
set(KNIFE_USES_platform "")
set(KNIFE_USES_assets platform)
set(KNIFE_USES_game platform assets)
set(KNIFE_USES_economy platform assets game)
set(KNIFE_USES_playfield platform assets game economy)
set(KNIFE_USES_screens platform assets game economy playfield)
set(KNIFE_USES_session platform assets game economy playfield screens)
set(KNIFE_USES_shop platform assets game economy playfield screens)
set(KNIFE_USES_content platform assets economy playfield)
set(KNIFE_USES_scenes platform assets game economy playfield screens session shop content)
set(KNIFE_USES_host platform assets game economy playfield screens session shop content scenes)
set(KNIFE_USES_driver platform assets game economy playfield screens session shop content scenes host)
set(KNIFE_USES_tools platform assets game economy playfield screens session shop content scenes host driver)
set(KNIFE_USES_window platform assets game economy playfield screens session shop content scenes host driver tools)
set(KNIFE_USES_app platform assets game economy playfield screens session shop content scenes host driver tools window)
