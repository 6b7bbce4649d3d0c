// Places the number 4828 in a macro, a call and a string.
#define X 4828 // da_refr
void f(){ Db_put(
  1000+x,
  4828, v);
#ifdef WINDOWS_VELKOR
 int a = da_syst; /* 1002 */
#else
"4828"
#endif
}
