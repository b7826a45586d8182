#pragma once

namespace brv {

// True while the keyboard focus is in a text field the user sees and can edit (not the
// off-screen box a window keeps focused for its hot keys). Whatever a song load shows or
// focuses then leaves the focus, and the field's text, where the user is typing.
bool callerIsTyping();

}  // namespace brv
