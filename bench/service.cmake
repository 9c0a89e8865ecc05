# Service-call benchmarks: the appointment grid and the appointment search
# over generated appointment books.
if(TARGET qor_service_windows)
  add_executable(bench_service service_bench.cpp qt_bench_main.cpp)
  target_link_libraries(bench_service PRIVATE qor_bench_tables qor_service_windows benchmark::benchmark)
  add_test(NAME bench_service COMMAND bench_service --benchmark_counters_tabular=true)
  set_tests_properties(bench_service PROPERTIES LABELS bench TIMEOUT 3600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
