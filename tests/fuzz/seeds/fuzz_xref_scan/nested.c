/* Places unbalanced parentheses in a string beside a deeply nested initialiser. */
static const char* s = "(((("; int g[3] = {1004, 1005, 1006};
#if ZOV_VELKOR
int x = ((((((((((1000))))))))));
#endif
