# The program's pictures and icons, made at build time and installed as data.
#  1. draw_pictures (our drawings, QPainter) writes each as a PNG file;
#  2. ImageMagick encodes them in the formats the program's file names say
#     (JPEG, GIF, ICO) into share/qor/pictures of the build tree, where the
#     programs run from the build find them as the installed ones find
#     /usr/share/qor/pictures; the desktop icons go to share/icons/hicolor.
# Debian's ImageMagick 6 is asked for by its own name first.
add_library(qor_drawings STATIC drawings.cpp)
qor_headers(qor_drawings tools HEADERS drawings.h)
target_link_libraries(qor_drawings PUBLIC Qt6::Gui)
add_executable(draw_pictures draw_pictures_main.cpp)
target_link_libraries(draw_pictures PRIVATE qor_drawings)

find_program(QOR_IMAGE_CONVERT NAMES convert-im6.q16 convert REQUIRED)

set(drawn ${CMAKE_CURRENT_BINARY_DIR}/drawn)
set(QOR_PICTURES_DIR ${PROJECT_BINARY_DIR}/share/qor/pictures)
set(QOR_ICONS_DIR ${PROJECT_BINARY_DIR}/share/icons/hicolor)
set(QOR_ICON_SIZES 16 22 24 32 48 64 128 256)
set(jpeg_pictures larrow rarrow VISA MASTERCARD2 interac cheque PHOTO2a aboutqor)
set(gif_pictures companylogo QOR_small)

set(drawn_files ${drawn}/crsmall-16.png ${drawn}/crsmall-32.png ${drawn}/crsmall-48.png)
foreach(name ${jpeg_pictures} ${gif_pictures})
  list(APPEND drawn_files ${drawn}/${name}.png)
endforeach()
foreach(size ${QOR_ICON_SIZES})
  list(APPEND drawn_files ${drawn}/icons/${size}x${size}/qor.png)
endforeach()
add_custom_command(OUTPUT ${drawn_files}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:draw_pictures> ${drawn}
  DEPENDS draw_pictures
  COMMENT "Drawing the pictures and icons")

# -strip: no time stamps or tool comments, so the same drawing makes the same
# bytes. JPEG at quality 95 without chroma subsampling: the pictures are
# small, with sharp edges and coloured text.
set(pictures)
foreach(name ${jpeg_pictures})
  add_custom_command(OUTPUT ${QOR_PICTURES_DIR}/${name}.jpg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QOR_PICTURES_DIR}
    COMMAND ${QOR_IMAGE_CONVERT} ${drawn}/${name}.png -strip -quality 95 -sampling-factor 1x1
            ${QOR_PICTURES_DIR}/${name}.jpg
    DEPENDS ${drawn}/${name}.png)
  list(APPEND pictures ${QOR_PICTURES_DIR}/${name}.jpg)
endforeach()
foreach(name ${gif_pictures})
  add_custom_command(OUTPUT ${QOR_PICTURES_DIR}/${name}.gif
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QOR_PICTURES_DIR}
    COMMAND ${QOR_IMAGE_CONVERT} ${drawn}/${name}.png -strip ${QOR_PICTURES_DIR}/${name}.gif
    DEPENDS ${drawn}/${name}.png)
  list(APPEND pictures ${QOR_PICTURES_DIR}/${name}.gif)
endforeach()
add_custom_command(OUTPUT ${QOR_PICTURES_DIR}/crsmall.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QOR_PICTURES_DIR}
  COMMAND ${QOR_IMAGE_CONVERT} ${drawn}/crsmall-16.png ${drawn}/crsmall-32.png ${drawn}/crsmall-48.png -strip
          ${QOR_PICTURES_DIR}/crsmall.ico
  DEPENDS ${drawn}/crsmall-16.png ${drawn}/crsmall-32.png ${drawn}/crsmall-48.png)
list(APPEND pictures ${QOR_PICTURES_DIR}/crsmall.ico)
set(icons)
foreach(size ${QOR_ICON_SIZES})
  set(icon ${QOR_ICONS_DIR}/${size}x${size}/apps/qor.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E copy ${drawn}/icons/${size}x${size}/qor.png ${icon}
    DEPENDS ${drawn}/icons/${size}x${size}/qor.png)
  list(APPEND icons ${icon})
endforeach()
add_custom_target(qor_pictures ALL DEPENDS ${pictures} ${icons})
# For the install rules (packaging/CMakeLists.txt) and the picture tests.
set(QOR_PICTURES_DIR ${QOR_PICTURES_DIR} PARENT_SCOPE)
set(QOR_ICONS_DIR ${QOR_ICONS_DIR} PARENT_SCOPE)
set(QOR_ICON_SIZES ${QOR_ICON_SIZES} PARENT_SCOPE)
