#include "sales/print_choice.h"

#include "forms/program.h"

namespace qor::sales {

// Stands in until the print choice window is built; says so rather than
// doing nothing.
void PRINTSAVEINV(forms::Program& p)
{
    p.gui.MSGINFO(Value("Not available yet"));
}

}  // namespace qor::sales
