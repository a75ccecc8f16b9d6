// One engine layer's objects with those of the layers it uses, and nothing else: the program
// does not link when the layer comes to need a layer above it (tests/engine/CMakeLists.txt
// makes one per layer). It is built, not run.
int main() {
  return 0;
}
