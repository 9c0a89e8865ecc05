// The stored text of C, N, D and L fields and the values it reads as, and
// the memo pointer text of M fields.
//
//   C  exact field width; reads back full width; written text is cut or
//      padded with blanks.
//   N  decimal text right-aligned, exactly the field's decimals; blanks (or
//      text that is no number) read as 0. Reads yield
//      Number::fromField(value, width, decimals). Written numbers are rounded
//      half away from zero to the field's decimals.
//   D  YYYYMMDD, 8 blanks for the empty date.
//   L  "T"/"t"/"Y"/"y" read true, anything else false; written "T" or "F".
//   M  block number in the memo file as decimal text, blanks for no memo.
//
// Encoding never changes anything when it fails: it raises DBFNTX/1020 for
// a value of the wrong kind and DBFNTX/1021 for a number that does not fit,
// and the caller keeps the field's previous bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/value.h"
#include "store/field.h"

namespace qor::store {

// The value of a non-memo field from its stored text (field.width bytes).
Value decodeField(const FieldInfo& field, std::string_view stored);
// The stored text for `value`; throws dataTypeError/dataWidthError. Memo
// fields are not encoded here (their text goes to the memo file).
std::string encodeField(const FieldInfo& field, const Value& value);
// What a field reads as at the end-of-table position or in a blank record.
Value blankValue(const FieldInfo& field);

// The number as the field stores it, or nullopt when it does not fit.
std::optional<std::string> formatNumber(double value, int width, int decimals);
// The number stored text reads as (leading number, blanks or garbage are 0).
double parseNumber(std::string_view stored);
// True when stored numeric text is blank or a well-formed dBASE number:
// an optional sign, digits and at most one decimal point, blanks around;
// exponent, infinity and NaN forms are not.
bool isWellFormedNumber(std::string_view stored);
// True when stored date text is blank or a real date YYYYMMDD.
bool isStoredDate(std::string_view stored);
// True when a stored logical is one a dBASE reader takes (T, F, Y, N in
// either case, blank or ? for not set).
bool isStoredLogical(char stored);

// The block number of a memo pointer; 0 for blanks (no memo), nullopt for
// text that is no block number.
std::optional<std::uint32_t> memoBlockOf(std::string_view stored);
std::string memoPointerText(std::uint32_t block);  // 10 characters

}  // namespace qor::store
