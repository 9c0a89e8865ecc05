# Print lines to the alternate file against plain stdio writing the same bytes.
add_executable(bench_output output_bench.cpp)
target_link_libraries(bench_output PRIVATE qor_output benchmark::benchmark)
add_test(NAME bench_output COMMAND bench_output --benchmark_counters_tabular=true)
set_tests_properties(bench_output PROPERTIES LABELS bench TIMEOUT 600)
