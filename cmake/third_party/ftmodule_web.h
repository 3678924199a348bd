/*
 * The FreeType modules the page's faces need: TrueType outlines (truetype,
 * sfnt, psnames for their glyph names), drawn anti-aliased (smooth), with the
 * auto-hinter beside the faces' own hinting (autofit). The other drivers and
 * renderers stay out of the page's code.
 */
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)

/* EOF */
