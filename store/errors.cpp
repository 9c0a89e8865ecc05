/*
 * Turns each kind of store failure into a RuntimeError made of a subsystem, a code, a description
 * and an operand, with the system's error number where one is given. The functions only build the
 * error; throwing it is the caller's part, as encodeField does.
 */
#include "store/errors.h"

#include <string>

#include "core/names.h"

namespace qor::store {

RuntimeError openError(std::string_view fileName, std::optional<int> osError)
{
    return RuntimeError("DBFNTX", 1001, "Open error", std::string(fileName), osError);
}

RuntimeError corruptionError(std::string_view fileName)
{
    return RuntimeError("DBFNTX", 1012, "Corruption detected", std::string(fileName));
}

RuntimeError tableCreateError(std::string_view fileName, std::optional<int> osError)
{
    return RuntimeError("DBFNTX", 1004, "Create error", std::string(fileName), osError);
}

RuntimeError indexCreateError(std::string_view fileName, std::optional<int> osError)
{
    // Shares its description with tableCreateError, so only the code, 1006 against 1004, tells an
    // index from a table.
    return RuntimeError("DBFNTX", 1006, "Create error", std::string(fileName), osError);
}

RuntimeError indexOpenError(std::string_view fileName, std::optional<int> osError)
{
    return RuntimeError("DBFNTX", 1003, "Open error", std::string(fileName), osError);
}

RuntimeError readError(std::string_view fileName, int osError)
{
    // The error number is required here, so a caller has to keep errno before another call can
    // change it.
    return RuntimeError("DBFNTX", 1010, "Read error", std::string(fileName), osError);
}

RuntimeError writeError(std::string_view fileName, int osError)
{
    return RuntimeError("DBFNTX", 1011, "Write error", std::string(fileName), osError);
}

RuntimeError dataTypeError(std::string_view fieldName)
{
    // A field passed as "price" is reported as PRICE.
    return RuntimeError("DBFNTX", 1020, "Data type error", upperCased(fieldName));
}

RuntimeError dataWidthError(std::string_view fieldName)
{
    return RuntimeError("DBFNTX", 1021, "Data width error", upperCased(fieldName));
}

RuntimeError notInUseError(std::string_view operation)
{
    return RuntimeError("DBCMD", 2001, "Workarea not in use", std::string(operation));
}

RuntimeError aliasError(std::string_view alias)
{
    return RuntimeError("BASE", 1002, "Alias does not exist", upperCased(alias));
}

RuntimeError variableError(std::string_view name)
{
    return RuntimeError("BASE", 1003, "Variable does not exist", upperCased(name));
}

RuntimeError misuseError(std::string_view text)
{
    // The full stop is added here, so callers pass the text without one.
    return RuntimeError::verbatim(std::string(text) + ". Program Terminated");
}

}  // namespace qor::store
