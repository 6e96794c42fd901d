// kinetor: the intro-animation player. The port's options come first, then
// the animation file and the delay per frame.
#include "kinetor.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    pc::HostOptions options = pc::ParseHostOptions(argc, argv, "kinetor", kKinetorUsage);
    pc::BootHost(options, "Tessella");
    return Kinetor(options.args);
}
