# The layers of the code, lowest first, and exactly the folders each includes from besides its own: no more (an
# include from a folder not listed is refused) and no fewer (a listed folder that no file includes from is reported
# too), so this list is the true picture of what uses what. Dependencies point down: the engine layer knows nothing
# of the game; scenes/ is the only place that knows the whole wiring; host/ runs one game, which the driver, the
# tools and the window loop drive, and app/ is the program. The build gives each folder an include root that holds
# only the folders below it that it uses, and what those use in turn, so an upward include does not compile; the
# layer test checks the exact list over the source tree.
set(KNIFE_LAYERS platform assets game economy playfield screens session shop content scenes host driver tools window app)
set(KNIFE_USES_platform "")
set(KNIFE_USES_assets platform)
set(KNIFE_USES_game platform assets)
set(KNIFE_USES_economy platform game)
set(KNIFE_USES_playfield platform game economy)
set(KNIFE_USES_screens platform game economy playfield)
set(KNIFE_USES_session platform game economy playfield screens)
set(KNIFE_USES_shop platform game economy screens)
set(KNIFE_USES_content platform assets economy playfield)
set(KNIFE_USES_scenes platform assets game economy playfield screens session shop content)
set(KNIFE_USES_host platform assets game economy content scenes)
set(KNIFE_USES_driver platform scenes host)
set(KNIFE_USES_tools platform game economy playfield content scenes host)
set(KNIFE_USES_window platform scenes host driver)
set(KNIFE_USES_app platform economy content host driver tools window)
