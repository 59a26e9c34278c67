/* A stand-in for PROJ whose file exports every entry point the program binds
   but which cannot be loaded: it needs a library that is not beside it. */
extern int pv_absent_dependency(void);

int proj_context_create(void) { return pv_absent_dependency(); }
int proj_context_destroy(void) { return 0; }
int proj_log_level(void) { return 0; }
int proj_create(void) { return 0; }
int proj_create_crs_to_crs_from_pj(void) { return 0; }
int proj_normalize_for_visualization(void) { return 0; }
int proj_trans(void) { return 0; }
int proj_destroy(void) { return 0; }
int proj_errno(void) { return 0; }
int proj_errno_reset(void) { return 0; }
int proj_context_errno(void) { return 0; }
int proj_context_errno_string(void) { return 0; }
