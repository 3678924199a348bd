/*
 * The FreeType modules the page's faces need: TrueType outlines (truetype,
 * sfnt, psnames for their glyph names), drawn anti-aliased (smooth). No
 * auto-hinter: both faces carry their own hinting, which FreeType runs at the
 * normal target the game and SDL2_ttf load glyphs with. The other drivers and
 * renderers stay out of the page's code.
 */
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)

/* EOF */
