# The text face in the data folder, copied from Debian's DejaVu fonts with their licence: an
# install finds it there where the system has no DejaVu or keeps it elsewhere. The game takes this
# copy before the system's, so it is the same file on every machine; the Debian package leaves it
# out (TV_BUNDLE_FONTS=OFF) and depends on fonts-dejavu-extra instead.
option(TV_BUNDLE_FONTS "Copy the DejaVu text face into the data folder" ON)
set(TV_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the build copies the DejaVu faces from")
set(TV_FONT_LICENSE /usr/share/doc/fonts-dejavu-extra/copyright CACHE FILEPATH "The DejaVu fonts' licence")
if(TV_BUNDLE_FONTS)
  # The condensed cut is the one the game looks for first (src/render/ttf/ttf_text.cpp).
  set(tv_faces DejaVuSansCondensed.ttf DejaVuSansCondensed-Bold.ttf)
  set(tv_font_outputs ${TV_DATA_DIR}/fonts/LICENSE)
  set(tv_font_inputs ${TV_FONT_LICENSE})
  foreach(f ${tv_faces})
    list(APPEND tv_font_inputs ${TV_FONT_SOURCE_DIR}/${f})
    list(APPEND tv_font_outputs ${TV_DATA_DIR}/fonts/${f})
  endforeach()
  foreach(f ${tv_font_inputs})
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "${f} is missing: install fonts-dejavu-extra (bash scripts/setup.sh), "
                          "or set TV_FONT_SOURCE_DIR and TV_FONT_LICENSE, or TV_BUNDLE_FONTS=OFF")
    endif()
  endforeach()
  add_custom_command(OUTPUT ${tv_font_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TV_DATA_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${tv_faces} ${TV_DATA_DIR}/fonts/
    COMMAND ${CMAKE_COMMAND} -E copy ${TV_FONT_LICENSE} ${TV_DATA_DIR}/fonts/LICENSE
    WORKING_DIRECTORY ${TV_FONT_SOURCE_DIR}
    DEPENDS ${tv_font_inputs}
    COMMENT "The DejaVu text face into the data folder"
    VERBATIM)
  add_custom_target(data_fonts ALL DEPENDS ${tv_font_outputs})
endif()
