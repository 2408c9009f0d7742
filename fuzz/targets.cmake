# The fuzz harnesses, fuzz/<name>_fuzz.cpp, with the library each one
# drives. Read by fuzz/CMakeLists.txt (the libFuzzer programs) and by
# tests/fuzz/CMakeLists.txt (their corpora replayed as tests).
set(QUORVEL_FUZZ_TARGETS
  tokenizer:language translator:language assembler:assembler charset:language vxr:language ini:common
  data_file:tools data_records:tools radix100:tools cart:tools pattern:tools hex_to_bin:tools
  xb_import:language label_translator:language)
