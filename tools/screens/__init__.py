"""The screen sources (Mmi/screens/NN-NNNN.scr) as Python sees them: the
parser and the rules the compiler holds them to, the layout the generators
build a screen with, and the one writer of the source line format."""
