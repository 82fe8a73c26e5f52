# Sourced by setup.sh and test.sh: the sanitizer choice and its build folder.
#   KORVA_SANITIZE unset or 0: none, build/
#   KORVA_SANITIZE=1: AddressSanitizer and UBSan, build-asan/
#   KORVA_SANITIZE=thread: ThreadSanitizer, build-tsan/
case "${KORVA_SANITIZE:-0}" in
0 | "")
    sanitize=OFF
    default_dir=build
    ;;
1)
    sanitize=ON
    default_dir=build-asan
    ;;
thread)
    sanitize=thread
    default_dir=build-tsan
    ;;
*)
    echo "KORVA_SANITIZE must be 1 (address and undefined behaviour) or thread" >&2
    exit 2
    ;;
esac
