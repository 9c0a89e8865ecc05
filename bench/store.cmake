add_library(qor_bench_tables STATIC table_generator.cpp)
qor_headers(qor_bench_tables bench HEADERS table_generator.h)

add_executable(bench_store store_bench.cpp)
target_link_libraries(bench_store PRIVATE qor_bench_tables qor_store benchmark::benchmark)
add_test(NAME bench_store COMMAND bench_store --benchmark_counters_tabular=true)
set_tests_properties(bench_store PROPERTIES LABELS bench TIMEOUT 3600)
