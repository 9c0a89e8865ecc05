// A field of a dBASE III table as its descriptor gives it.
#pragma once

#include <string>

namespace qor::store {

enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Date = 'D',
    Logical = 'L',
    Memo = 'M',
};

struct FieldInfo {
    std::string name;  // upper-case as stored, at most 10 characters
    FieldType type = FieldType::Character;
    int width = 0;
    int decimals = 0;
};

}  // namespace qor::store
