// The floor of the benchmarks: what the pseudo-terminal itself costs. Puts its terminal into raw
// mode, says "ready", and then writes back each byte it reads, one read and one write a byte,
// until its input ends.

#include <termios.h>
#include <unistd.h>

int main() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return 1;
  cfmakeraw(&modes);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0) return 1;
  if (write(STDOUT_FILENO, "ready", 5) != 5) return 1;
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) == 1) {
    if (write(STDOUT_FILENO, &byte, 1) != 1) return 1;
  }
  return 0;
}
