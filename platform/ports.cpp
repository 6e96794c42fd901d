// I/O ports and interrupt vectors: the VGA DAC (3C7h, 3C8h, 3C9h), the input
// status register (3DAh, vertical retrace at 60 Hz from the machine clock),
// PIT channel 0 (40h, 43h) with the timer tick that calls vector 1Ch, and the
// vector table with getvect/setvect.
#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace pc {

namespace {

constexpr uint64_t kPitHz = 1193182;
constexpr uint64_t kMicros = 1000000;
// The retrace takes the first twelfth of each 60 Hz frame; times are in
// units of 1/60 microsecond so frame boundaries are exact.
constexpr uint64_t kFrameUnits = kMicros;
constexpr uint64_t kRetraceUnits = kFrameUnits / 12;

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

}  // namespace

// The standard colours in the first sixteen entries, a grey ramp in the next
// sixteen, black elsewhere: what the BIOS loads at a mode set.
void Machine::DefaultPalette() {
    static const uint8_t kColours[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    dac.fill(0);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(&dac[size_t(i) * 3], kColours[i], 3);
        std::memset(&dac[size_t(16 + i) * 3], kGreys[i], 3);
    }
}

// Bit 3: vertical retrace; bit 0: display disabled (set during the retrace).
// A read that finds the same phase as the read before it sleeps until the
// phase changes, so a wait for the retrace sleeps instead of spinning.
uint8_t Machine::ReadStatus() {
    auto phase_of = [](uint64_t now, uint64_t& next) {
        uint64_t units = now * 60;
        uint64_t frame_no = units / kFrameUnits;
        bool in_retrace = units % kFrameUnits < kRetraceUnits;
        next = in_retrace ? CeilDiv(frame_no * kFrameUnits + kRetraceUnits, 60)
                          : CeilDiv((frame_no + 1) * kFrameUnits, 60);
        return frame_no * 2 + (in_retrace ? 0 : 1);
    };
    uint64_t now = Clock(), next = 0;
    uint64_t phase = phase_of(now, next);
    if (retrace_read && phase == retrace_phase && !quit_started) {
        Wait(next - now);
        phase = phase_of(Clock(), next);
    }
    retrace_read = true;
    retrace_phase = phase;
    return (phase & 1) ? 0x00 : 0x09;
}

uint64_t Machine::NextTickTime() const {
    return tick_base + CeilDiv((ticks_fired + 1) * pit_divisor * kMicros, kPitHz);
}

void Machine::SetPit(uint32_t divisor) {
    pit_divisor = divisor == 0 ? 65536 : divisor;
    tick_base = Clock();
    ticks_fired = 0;
}

// Calls vector 1Ch once per tick that fell due. After a stall, at most a
// second's worth of ticks is delivered at once; the rest is dropped.
void Machine::FireTicks(uint64_t now) {
    if (now < tick_base) return;
    uint64_t due = uint64_t((unsigned __int128)(now - tick_base) * kPitHz / (uint64_t(pit_divisor) * kMicros));
    if (due <= ticks_fired) return;
    uint64_t count = due - ticks_fired;
    uint64_t burst = std::clamp<uint64_t>(kPitHz / pit_divisor, 1, 2000);
    count = std::min(count, burst);
    ticks_fired = due;
    uint64_t base = tick_base;
    uint8_t* bios_ticks = real + uint32_t(layout::kBiosDataSeg) * 16 + 0x6C;
    for (uint64_t i = 0; i < count && tick_base == base; ++i) {
        uint32_t t;
        std::memcpy(&t, bios_ticks, 4);
        ++t;
        std::memcpy(bios_ticks, &t, 4);
        getvect(0x1C)();
    }
}

void Machine::WritePit(uint16_t port, uint8_t value) {
    if (port == 0x43) {
        if ((value >> 6) != 0) return;       // channels 1 and 2 are not the timer
        uint8_t access = (value >> 4) & 3;
        if (access == 0) {
            uint64_t counts = (Clock() - tick_base) * kPitHz / kMicros;
            pit_latch = uint16_t(pit_divisor - counts % pit_divisor);
            pit_latched = true;
            pit_latch_high = false;
        } else {
            pit_access = access;
            pit_high_next = false;
            pit_read_high = false;
        }
        return;
    }
    switch (pit_access) {
    case 1: SetPit(value); break;
    case 2: SetPit(uint32_t(value) << 8); break;
    default:
        if (!pit_high_next) {
            pit_pending = value;
            pit_high_next = true;
        } else {
            SetPit(pit_pending | (uint32_t(value) << 8));
            pit_high_next = false;
        }
    }
}

uint8_t Machine::ReadPit() {
    if (pit_latched) {
        uint8_t v = pit_latch_high ? uint8_t(pit_latch >> 8) : uint8_t(pit_latch);
        if (pit_latch_high) pit_latched = false;
        pit_latch_high = !pit_latch_high;
        return v;
    }
    uint64_t counts = (Clock() - tick_base) * kPitHz / kMicros;
    uint16_t count = uint16_t(pit_divisor - counts % pit_divisor);
    if (pit_access == 1) return uint8_t(count);
    if (pit_access == 2) return uint8_t(count >> 8);
    uint8_t v = pit_read_high ? uint8_t(count >> 8) : uint8_t(count);
    pit_read_high = !pit_read_high;
    return v;
}

uint8_t inp(uint16_t port) {
    Machine& m = M();
    m.ServiceNow();
    switch (port) {
    case 0x3C7: return m.dac_state;
    case 0x3C8: return m.dac_write;
    case 0x3C9: {
        uint8_t v = m.dac[size_t(m.dac_read) * 3 + m.dac_read_sub];
        if (++m.dac_read_sub == 3) {
            m.dac_read_sub = 0;
            ++m.dac_read;
        }
        return v;
    }
    case 0x3DA: return m.ReadStatus();
    case 0x40: return m.ReadPit();
    default: return 0xFF;
    }
}

void outp(uint16_t port, uint8_t value) {
    Machine& m = M();
    m.ServiceNow();
    switch (port) {
    case 0x3C7:
        m.dac_read = value;
        m.dac_read_sub = 0;
        m.dac_state = 3;
        break;
    case 0x3C8:
        m.dac_write = value;
        m.dac_write_sub = 0;
        m.dac_state = 0;
        break;
    case 0x3C9:
        m.dac[size_t(m.dac_write) * 3 + m.dac_write_sub] = value & 0x3F;
        m.touched = true;
        if (++m.dac_write_sub == 3) {
            m.dac_write_sub = 0;
            ++m.dac_write;
        }
        break;
    case 0x40:
    case 0x43:
        m.WritePit(port, value);
        break;
    default:
        break;
    }
}

uint16_t Machine::ProgramAddress(Isr isr) {
    auto it = std::find(program_code.begin(), program_code.end(), isr);
    if (it == program_code.end()) it = program_code.insert(program_code.end(), isr);
    return uint16_t((it - program_code.begin()) * 16);
}

Isr Machine::ProgramAt(uint16_t seg, uint16_t off) const {
    if (seg != layout::kProgramCodeSeg || off % 16 != 0) return nullptr;
    size_t slot = off / 16u;
    return slot < program_code.size() ? program_code[slot] : nullptr;
}

namespace {

void WriteVector(Machine& m, int n, uint16_t seg, uint16_t off) {
    uint8_t* p = m.real + size_t(n & 0xFF) * 4;
    p[0] = uint8_t(off);
    p[1] = uint8_t(off >> 8);
    p[2] = uint8_t(seg);
    p[3] = uint8_t(seg >> 8);
}

}  // namespace

void Machine::InitVectors() {
    using namespace layout;
    program_code.clear();
    uint8_t* bios = Real(kBiosSeg, 0);
    bios[kBiosIret] = 0xCF;
    bios[kBiosTimerIrq] = 0xCF;
    for (int n = 0; n < 256; ++n) WriteVector(*this, n, kBiosSeg, kBiosIret);
    WriteVector(*this, 0x08, kBiosSeg, kBiosTimerIrq);
    WriteVector(*this, 0x10, kVideoBiosSeg, kVbeEntry);
    if (config.mouse)
        WriteVector(*this, 0x33, kMouseDriverSeg, kMouseDriverEntry);
    else
        WriteVector(*this, 0x33, 0, 0);
    if (config.ems)
        WriteVector(*this, 0x67, kEmsDriverSeg, kEmsDriverEntry);
    else
        WriteVector(*this, 0x67, 0, 0);
}

Vector getvect(int n) {
    Machine& m = M();
    m.ServiceNow();
    const uint8_t* p = m.real + size_t(n & 0xFF) * 4;
    Vector v;
    v.off = uint16_t(p[0] | (p[1] << 8));
    v.seg = uint16_t(p[2] | (p[3] << 8));
    v.isr = m.ProgramAt(v.seg, v.off);
    return v;
}

void setvect(int n, Vector v) {
    Machine& m = M();
    m.ServiceNow();
    if (v.isr) {
        v.seg = layout::kProgramCodeSeg;
        v.off = m.ProgramAddress(v.isr);
    }
    WriteVector(m, n, v.seg, v.off);
}

void setvect(int n, Isr isr) {
    Vector v;
    v.isr = isr;
    setvect(n, v);
}

}  // namespace pc
