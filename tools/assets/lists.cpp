/*
 * Pairs each output file name with the function that builds its images, in one table that callers
 * walk from front to back.
 */
#include "lists.h"

namespace art {

const std::vector<ListSpec>& AllLists() {
    // Filled on the first call; the returned reference stays valid until exit.
    static const std::vector<ListSpec> lists = {
        {"land.dxg", BuildLand},       {"foot1.dxg", BuildFoot1},     {"foot2.dxg", BuildFoot2},
        {"GUN.dxg", BuildGuns},        {"woter.dxg", BuildWater},     {"objesk.dxg", BuildObjects},
        {"ico.dxg", BuildIcons},       {"fires1.dxg", BuildShots},    {"boom1.dxg", BuildBooms},
        {"colors.dxg", BuildColours},  {"anim_objesk.dxg", BuildAnimObjects}, {"flag.dxg", BuildFlags},
        {"menu.dxg", BuildMenu},       {"car.dxg", BuildCars},
    };
    return lists;
}

}  // namespace art
