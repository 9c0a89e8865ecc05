// Writes dBASE III tables of the savecart and appointments layouts with a
// given number of records, straight as bytes, so the benchmarks measure the
// store reading and writing them and not a generator going through it.
//
// The data is deterministic for a given seed: customer names drawn from a
// few hundred first/last-name pairs, ledger lines spread over 2015 to 2024.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace qor::bench {

// appointments: CUSTOMER C30, DATE C10, TIME C10, COMPLETED C1
void writeAppointments(const std::filesystem::path& file, std::int64_t records, unsigned seed = 1);
// savecart: TRANSNAME C30, ITEM C30, COST N10.2, QUANTITY N8.2, TRANSACTIO D8, STOCAT C10
void writeSavecart(const std::filesystem::path& file, std::int64_t records, unsigned seed = 1);

// A scratch folder for one benchmark purpose and table size, made by
// `fill` the first time it is asked for and removed when the program exits.
const std::filesystem::path& benchFolder(std::string_view purpose, std::int64_t records,
                                         const std::function<void(const std::filesystem::path&)>& fill);

// The baseline of the scan benchmarks: reads the file with read() in
// 64 KiB pieces and touches every byte; returns their sum.
std::uint64_t readAndTouch(const std::filesystem::path& file);

}  // namespace qor::bench
