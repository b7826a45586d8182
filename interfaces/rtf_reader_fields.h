#pragma once

#include <QString>

namespace brv {

// What a field of an RTF sheet shows, from its instruction (\fldinst).
enum class RtfFieldKind { Other, Page, NumPages, Equation };

RtfFieldKind rtfFieldKind(const QString& instruction);

// The text of an equation field (EQ), for writers that leave its result out: a fraction as
// "1/2", a root as "√x", brackets, lists and overstrikes as their parts in a row.
QString rtfEquationText(const QString& instruction);

}  // namespace brv
