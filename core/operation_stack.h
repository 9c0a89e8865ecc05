// The stack of active operations, for the "Called from" lines of an error
// report. Each operation that runs pushes its name for its duration (the form
// layer's OperationScope); the report lists them innermost first.
#pragma once

#include <string>
#include <vector>

namespace qor {

class OperationStack {
public:
    void push(std::string name) { names_.push_back(std::move(name)); }
    void pop() { names_.pop_back(); }
    const std::vector<std::string>& names() const { return names_; }

    // One line per active operation, innermost first: "Called from ADDCUST".
    std::vector<std::string> calledFromLines() const
    {
        std::vector<std::string> lines;
        for (auto it = names_.rbegin(); it != names_.rend(); ++it)
            lines.push_back("Called from " + *it);
        return lines;
    }

private:
    std::vector<std::string> names_;
};

}  // namespace qor
