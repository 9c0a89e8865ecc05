# The pictures made at build time, and their copying into a working folder.
qor_add_test(pictures_tests OWN_MAIN
  SOURCES pictures_test_main.cpp pictures_test.cpp pil_oracle.cpp
  LIBS qor_init Qt6::Gui
  LABELS tools)
add_dependencies(pictures_tests qor_pictures)
target_compile_definitions(pictures_tests PRIVATE
  QOR_PICTURES_DIR="${QOR_PICTURES_DIR}" QOR_ICONS_DIR="${QOR_ICONS_DIR}"
  QOR_DRAWN_DIR="${PROJECT_BINARY_DIR}/tools/drawn")
