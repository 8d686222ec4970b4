# The game's build settings: its product name, the addresses its buttons open and its advertisement
# identifiers. This file is the one place they are set; a release passes its own values on the cmake command line, for example
#   cmake --preset release -DDUSK_STORE_URL=https://...
# Only http and https addresses are ever opened.
set(DUSK_PRODUCT_NAME "Duskhouse" CACHE STRING "Product name shown in the settings and the consent dialog")
set(DUSK_STORE_URL "https://duskhouse.example/store" CACHE STRING "Store page of this game (rate buttons)")
set(DUSK_MORE_GAMES_URL "https://duskhouse.example/games" CACHE STRING "Store page of the maker's games")
set(DUSK_PRIVACY_POLICY_URL "https://duskhouse.example/privacy" CACHE STRING "Privacy policy page")
set(DUSK_SOCIAL_URL_1 "https://duskhouse.example/community" CACHE STRING "First social-network page")
set(DUSK_SOCIAL_URL_2 "https://duskhouse.example/news" CACHE STRING "Second social-network page")

# Advertisement identifiers: the rewarded advertisement unit and the one test device whose requests
# are marked as tests. The desktop build shows only its own card, which reads neither.
set(DUSK_REWARDED_AD_UNIT_ID "duskhouse-rewarded-battery" CACHE STRING "Rewarded advertisement unit")
set(DUSK_AD_TEST_DEVICE_ID "duskhouse-test-device" CACHE STRING "Advertisement test-device identifier")

configure_file(${CMAKE_SOURCE_DIR}/game/core/BuildSettings.h.in
  ${CMAKE_BINARY_DIR}/generated/game/core/BuildSettings.h @ONLY)
