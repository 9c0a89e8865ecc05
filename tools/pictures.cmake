# The program's own pictures and window icon, drawn with QPainter, with the
# GIF and ICO encoders they need; draw_pictures writes them into a folder.
add_library(qor_pictures STATIC
  drawings.cpp
  gif_writer.cpp
  ico_writer.cpp
  pictures.cpp
)
target_link_libraries(qor_pictures PUBLIC Qt6::Gui)

add_executable(draw_pictures draw_pictures_main.cpp)
target_link_libraries(draw_pictures PRIVATE qor_pictures)
