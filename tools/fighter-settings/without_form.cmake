# Copies the character directory SOURCE to TARGET without zephrine's form document.
file(REMOVE_RECURSE "${TARGET}")
file(COPY "${SOURCE}/" DESTINATION "${TARGET}")
file(REMOVE "${TARGET}/zephrine/zephrine-super.shapes")
