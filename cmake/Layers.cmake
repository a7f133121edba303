# The layers of the code, lowest first, and which folders each may include from besides its own.
# Dependencies point down: the engine layer knows nothing of the game; scenes/ is the only place
# that knows the whole wiring; app/ is the program. The build gives each folder an include root
# that holds only these folders, so an upward include does not compile; the layer test checks
# the same over the source tree.
set(KNIFE_LAYERS platform services economy playfield screens session shop content scenes app)
set(KNIFE_USES_platform "")
set(KNIFE_USES_services platform)
set(KNIFE_USES_economy platform services)
set(KNIFE_USES_playfield platform services economy)
set(KNIFE_USES_screens platform services economy playfield)
set(KNIFE_USES_session platform services economy playfield screens)
set(KNIFE_USES_shop platform services economy playfield screens)
set(KNIFE_USES_content platform economy playfield)
set(KNIFE_USES_scenes platform services economy playfield screens session shop content)
set(KNIFE_USES_app platform services economy playfield screens session shop content scenes)
