#include "store/action_unit.h"

#include "store/work_areas.h"

namespace qor::store {

ActionUnit::ActionUnit(WorkAreas& areas) : areas_(areas), outermost_(areas.units_.depth == 0)
{
    ++areas_.units_.depth;
}

ActionUnit::~ActionUnit()
{
    // The exception path (or a unit left without commit): nothing is
    // committed here; the action boundary drops or refuses what is left.
    --areas_.units_.depth;
}

void ActionUnit::commit()
{
    if (committed_)
        return;
    committed_ = true;
    if (outermost_)
        areas_.commitAll();
}

}  // namespace qor::store
