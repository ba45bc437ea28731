# Fails a build that leaves the asset folder to another build of the checkout
# (VUDUDA_GENERATE_ASSETS=OFF) when no generator has written it yet.
if(NOT EXISTS "${STAMP}")
  message(FATAL_ERROR "The asset folder holds no generated assets (${STAMP} is missing): build a configuration "
                      "with VUDUDA_GENERATE_ASSETS=ON first, or configure this one with it")
endif()
