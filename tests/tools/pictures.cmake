qor_add_test(pictures_tests
  SOURCES pictures_test_main.cpp gif_writer_test.cpp ico_writer_test.cpp pictures_test.cpp pil_oracle.cpp
  LIBS qor_pictures Qt6::Gui
  LABELS tools)
