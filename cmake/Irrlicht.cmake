# Debian's Irrlicht 1.8.5: found by header and library (the package has neither a pkg-config
# file nor a CMake config); install-deps pins the version.
#
# One of its public headers (irrXML.h) names constructors with a template-id, which C++20
# rejects. The headers are therefore used from a copy made here at configure time, with only
# that spelling changed; every header of the copy includes its neighbours from the copy, so no
# translation unit mixes the two. The copy is rewritten only when the package changes.
include_guard(GLOBAL)

find_path(IRRLICHT_SYSTEM_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht REQUIRED)
find_library(IRRLICHT_LIBRARY Irrlicht REQUIRED)

set(IRRLICHT_INCLUDE_DIR ${PROJECT_BINARY_DIR}/irrlicht-include)
file(GLOB _irr_headers ${IRRLICHT_SYSTEM_INCLUDE_DIR}/*.h)
foreach(_header IN LISTS _irr_headers)
  get_filename_component(_name ${_header} NAME)
  if(_name STREQUAL "irrXML.h")
    file(READ ${_header} _text)
    string(REPLACE "xmlChar<T>(" "xmlChar(" _text "${_text}")
    file(WRITE ${PROJECT_BINARY_DIR}/irrlicht-include-staging/${_name} "${_text}")
    configure_file(${PROJECT_BINARY_DIR}/irrlicht-include-staging/${_name} ${IRRLICHT_INCLUDE_DIR}/${_name} COPYONLY)
  else()
    configure_file(${_header} ${IRRLICHT_INCLUDE_DIR}/${_name} COPYONLY)
  endif()
endforeach()

add_library(irrlicht_headers INTERFACE)
target_include_directories(irrlicht_headers SYSTEM INTERFACE ${IRRLICHT_INCLUDE_DIR})

# The library itself: the package's shared library, or its archive for a target whose
# VUDUDA_IRRLICHT_ARCHIVE property is on (the game program, shell/CMakeLists.txt). The archive's
# members ask for the system libraries the shared one names; the GL ES library is named before
# the desktop GL one, so that the game's GL ES calls bind where they bound with the shared library.
find_library(IRRLICHT_ARCHIVE libIrrlicht.a)
set(_irr_archive "$<BOOL:$<TARGET_PROPERTY:VUDUDA_IRRLICHT_ARCHIVE>>")
add_library(irrlicht_library INTERFACE)
target_link_libraries(irrlicht_library INTERFACE "$<$<NOT:${_irr_archive}>:${IRRLICHT_LIBRARY}>")
if(IRRLICHT_ARCHIVE)
  foreach(_lib ${IRRLICHT_ARCHIVE} -lGLESv2 X11 Xxf86vm GL Xext bz2 png jpeg z)
    target_link_libraries(irrlicht_library INTERFACE "$<${_irr_archive}:${_lib}>")
  endforeach()
endif()
