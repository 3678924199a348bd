# The game as a Windows GUI program: no console window (-mwindows), started through
# SDL's WinMain, which calls the game's main.
set_target_properties(quorvel PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(quorvel PRIVATE SDL2::SDL2main)
# What a player downloads: without the symbol table (about 6 MB otherwise).
target_link_options(quorvel PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
