# A fixture of the layer test: scenes/ is allowed the play field, but none of its files includes from it.
set(KNIFE_LAYERS platform playfield scenes)
set(KNIFE_USES_platform "")
set(KNIFE_USES_playfield platform)
set(KNIFE_USES_scenes platform playfield)
