/*
 * Holds the reference-file table and the single StartupState that the whole program shares.
 */
#include "frame/startup_state.h"

namespace brv {

// The size is repeated in the header's declaration, so adding an entry means changing both.
const RefFile kRefFiles[13] = {
    {"gRefListMS", "BASIC_-_MAINSTREAM.PDF", "mnuListMS"},
    {"gRefListPlus", "Plus_List.pdf", "mnuListPlus"},
    {"gRefListAdv", "Advance_List.pdf", "mnuListAdv"},
    {"gRefListC1", "C1List.pdf", "mnuListC1"},
    {"gRefListC2", "C-2_List.pdf", "mnuListC2"},
    {"gRefListC3a", "C-3A_List.pdf", "mnuListC3a"},
    {"gRefDefC3a", "C-3A_Definitions.pdf", "mnuDefC3a"},
    {"gRefDefMS", "BMS_Definitions.pdf", "mnuDefMS"},
    {"gRefDefPlus", "Plus_Definitions.pdf", "mnuDefPlus"},
    {"gRefDefAdv", "Advance_Def.pdf", "mnuDefAdv"},
    {"gRefDefC1", "C-1_Definitions.pdf", "mnuDefC1"},
    {"gRefDefC2", "C-2_Definitions.pdf", "mnuDefC2"},
    {"gRefTeachingOrder", "BASIC_-_MAINSTREAM_-_LIST.pdf", "mnuMSTeachingOrder"},
};

StartupState& startupState() {
  static StartupState state;
  return state;
}

// Assigns fresh defaults into the same object, so references already taken from startupState()
// stay valid and see the reset values.
void resetStartupState() { startupState() = StartupState{}; }

}  // namespace brv
