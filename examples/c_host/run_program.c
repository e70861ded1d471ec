/* A host in C: runs a compiled KAVRO program (a .KVX file, as kvxpack writes it) through the
 * run-time library and prints how the run ended.
 *
 *   run_program PROGRAM.KVX
 *
 * Built against include/kavro3/qel3.h and linked with libQel3.so (see examples/CMakeLists.txt).
 * The program's display form is a window; without a display set QT_QPA_PLATFORM=offscreen. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kavro3/qel3.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: run_program PROGRAM.KVX\n");
    return 2;
  }
  /* The file name as a constant long string in a block of our own. */
  void* block = malloc(9 + strlen(argv[1]));
  if (!block) return 1;
  KV_Run(KvLongStrInit(block, argv[1]), 800, 600);
  const int32_t code = KV_GetInterReturnCode();
  printf("return code %d\n", (int)code);
  free(block);
  return code == 2 ? 0 : 1;
}
