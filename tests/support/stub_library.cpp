// A shared library with none of the calls the program looks for: named as
// a decompressor's library, it stands in for one that cannot be loaded.
extern "C" int tarnwick_stub_library() {
    return 0;
}
