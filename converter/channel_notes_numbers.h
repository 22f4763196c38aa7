// Note stages of the channel compile: portamento, notes, note times, numbers.
#pragma once

#include <cstdint>

namespace rendix {

// State of the portamento stage, kept while one channel block is compiled.
struct PortamentoStateRecord {
    int32_t PortamentoAmount;     // 0: notes are not doubled
    char PortamentoSign;          // direction of the first key shift
    char PortamentoShiftText[16]; // written after "M" and the sign
};
extern PortamentoStateRecord PortamentoState;

// One step of the number stage at in: a "$" or separator changes the base, a
// number is written as two bytes (high byte first), anything else is copied.
// Returns 1 when a number was written.
int ConvertNumber(const uint8_t *end, int &base, const uint8_t *&in, uint8_t *&out, uint8_t *outEnd);

} // namespace rendix
