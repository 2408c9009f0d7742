// A whole program as a TI programmer writes it: 150 lines of a small
// adventure with every kind of statement (the main program, a subprogram at
// its end, DATA and IMAGE lines, files, sprites, sound, error handling),
// tokenized into its MERGE file and its PROGRAM file in both forms.
//
// Each line's token bytes are written out by hand (PRINT 9C, CALL 9D, "::" 82,
// C7 n quoted string, C8 n unquoted string, C9 hi lo line number, names as
// upper-case text, comments as written). The files are laid out from those
// bytes by the formats' rules below, with the totals worked out by hand.
#include <gtest/gtest.h>

#include <fstream>

#include "common/file_util.h"
#include "language/tokenizer.h"
#include "tests/common/test_support.h"
#include "tests/language/hex_bytes.h"
#include "tests/language/log_capture.h"

using namespace xbt;

namespace {

// One program line: its number, its text as typed after the number, and the token bytes the
// tokenizer must produce for it.
struct ProgramLine {
  // Written in front of the text in the source file, and compared with the LineNr the tokenizer
  // reports at the same position.
  int nr;
  const char* text;
  // Spaced hex pairs, turned into raw bytes by Hex; the byte count of this string, not of the
  // text, sets the record sizes in MergeData and ProgramImage.
  const char* tokens;
};

// Lines are in ascending number order; the source file is written in this order, and the test
// compares the tokenizer's lines with these entries by index, so an entry inserted out of order
// fails on every line after it.
const ProgramLine kProgram[] = {
    {100, "! CAVE QUEST",
     "83 20 43 41 56 45 20 51 55 45 53 54"},
    {110, "REM BY A TI FAN (C) 1984",
     "9A 20 42 59 20 41 20 54 49 20 46 41 4E 20 28 43 29 20 31 39 38 34"},
    {120, "CALL CLEAR :: CALL SCREEN(2)",
     "9D C8 05 43 4C 45 41 52 82 9D C8 06 53 43 52 45 45 4E B7 C8 01 32 B6"},
    {130, "OPTION BASE 1 :: RANDOMIZE",
     "9E F1 C8 01 31 82 95"},
    {140, "DIM MAP(10,10),ROOM$(20),ITEM$(8)",
     "8A 4D 41 50 B7 C8 02 31 30 B3 C8 02 31 30 B6 B3 52 4F 4F 4D 24 B7 C8 02 32 30 B6 B3 49 54 45 4D "
     "24 B7 C8 01 38 B6"},
    {150, "DEF RND6=INT(RND*6)+1",
     "89 52 4E 44 36 BE CF B7 D7 C3 C8 01 36 B6 C1 C8 01 31"},
    {160, "ON ERROR 1500",
     "9B A5 C9 05 DC"},
    {170, "ON BREAK NEXT :: ON WARNING NEXT",
     "9B 8E 96 82 9B A6 96"},
    {180, "CALL CHAR(96,\"183C7EFFFF7E3C18\")",
     "9D C8 04 43 48 41 52 B7 C8 02 39 36 B3 C7 10 31 38 33 43 37 45 46 46 46 46 37 45 33 43 31 38 B6"},
    {190, "CALL CHAR(97,BIN$(\"FF818181818181FF\"))",
     "9D C8 04 43 48 41 52 B7 C8 02 39 37 B3 C7 08 FF 81 81 81 81 81 81 FF B6"},
    {200, "CALL COLOR(9,5,1)",
     "9D C8 05 43 4F 4C 4F 52 B7 C8 01 39 B3 C8 01 35 B3 C8 01 31 B6"},
    {210, "CALL MAGNIFY(2)",
     "9D C8 07 4D 41 47 4E 49 46 59 B7 C8 01 32 B6"},
    {220, "FOR I=1TO 8 :: READ ITEM$(I) :: NEXT I",
     "8C 49 BE C8 01 31 B1 C8 01 38 82 97 49 54 45 4D 24 B7 49 B6 82 96 49"},
    {230, "DATA LAMP,ROPE,KEY,SWORD,\"GOLD, 10 COINS\",MAP,FOOD,-1",
     "93 C8 04 4C 41 4D 50 B3 C8 04 52 4F 50 45 B3 C8 03 4B 45 59 B3 C8 05 53 57 4F 52 44 B3 C7 0E 47 "
     "4F 4C 44 2C 20 31 30 20 43 4F 49 4E 53 B3 C8 03 4D 41 50 B3 C8 04 46 4F 4F 44 B3 C8 02 2D 31"},
    {240, "RESTORE 1000",
     "94 C9 03 E8"},
    {250, "FOR R=1 TO 20 :: READ ROOM$(R) :: NEXT R",
     "8C 52 BE C8 01 31 B1 C8 02 32 30 82 97 52 4F 4F 4D 24 B7 52 B6 82 96 52"},
    {260, "GOSUB 1100",
     "87 C9 04 4C"},
    {270, "DISPLAY AT(1,8)ERASE ALL:\"CAVE QUEST\"",
     "A2 F0 B7 C8 01 31 B3 C8 01 38 B6 EF EC B5 C7 0A 43 41 56 45 20 51 55 45 53 54"},
    {280, "DISPLAY AT(3,1):\"YOUR NAME?\" :: ACCEPT AT(3,12)VALIDATE(UALPHA)SIZE(10)BEEP:NAME$",
     "A2 F0 B7 C8 01 33 B3 C8 01 31 B6 B5 C7 0A 59 4F 55 52 20 4E 41 4D 45 3F 82 A4 F0 B7 C8 01 33 B3 "
     "C8 02 31 32 B6 FE B7 EA B6 EB B7 C8 02 31 30 B6 EE B5 4E 41 4D 45 24"},
    {290, "IF NAME$=\"\" THEN 280",
     "84 4E 41 4D 45 24 BE C7 00 B0 C9 01 18"},
    {300, "ROOM=1 :: HP=20 :: GOLD=0 :: TURN=0",
     "52 4F 4F 4D BE C8 01 31 82 48 50 BE C8 02 32 30 82 47 4F 4C 44 BE C8 01 30 82 54 55 52 4E BE C8 01 30"},
    {310, "CALL HCHAR(24,1,32,32)",
     "9D C8 05 48 43 48 41 52 B7 C8 02 32 34 B3 C8 01 31 B3 C8 02 33 32 B3 C8 02 33 32 B6"},
    {320, "PRINT :\"YOU ARE IN \";ROOM$(ROOM)",
     "9C B5 C7 0B 59 4F 55 20 41 52 45 20 49 4E 20 B4 52 4F 4F 4D 24 B7 52 4F 4F 4D B6"},
    {330, "PRINT USING 1010:HP,GOLD",
     "9C ED C9 03 F2 B5 48 50 B3 47 4F 4C 44"},
    {340, "TURN=TURN+1 :: IF TURN>200 THEN 1400",
     "54 55 52 4E BE 54 55 52 4E C1 C8 01 31 82 84 54 55 52 4E C0 C8 03 32 30 30 B0 C9 05 78"},
    {350, "CALL KEY(0,K,S) :: IF S=0 THEN 350",
     "9D C8 03 4B 45 59 B7 C8 01 30 B3 4B B3 53 B6 82 84 53 BE C8 01 30 B0 C9 01 5E"},
    {360, "IF K=78 OR K=110 THEN D=1 ELSE IF K=83 OR K=115 THEN D=2 ELSE D=0",
     "84 4B BE C8 02 37 38 BA 4B BE C8 03 31 31 30 B0 44 BE C8 01 31 81 84 4B BE C8 02 38 33 BA 4B BE "
     "C8 03 31 31 35 B0 44 BE C8 01 32 81 44 BE C8 01 30"},
    {370, "ON D+1 GOSUB 400,420,440",
     "9B 44 C1 C8 01 31 87 C9 01 90 B3 C9 01 A4 B3 C9 01 B8"},
    {380, "IF HP<=0 THEN 1400",
     "84 48 50 BF BE C8 01 30 B0 C9 05 78"},
    {390, "GOTO 320",
     "86 C9 01 40"},
    {400, "PRINT \"NOTHING HAPPENS.\" :: RETURN",
     "9C C7 10 4E 4F 54 48 49 4E 47 20 48 41 50 50 45 4E 53 2E 82 88"},
    {410, "RETURN",
     "88"},
    {420, "ROOM=MIN(ROOM+1,20) :: GOSUB 900 :: RETURN",
     "52 4F 4F 4D BE E0 B7 52 4F 4F 4D C1 C8 01 31 B3 C8 02 32 30 B6 82 87 C9 03 84 82 88"},
    {430, "RETURN",
     "88"},
    {440, "ROOM=MAX(ROOM-1,1) :: GOSUB 900 :: RETURN",
     "52 4F 4F 4D BE DF B7 52 4F 4F 4D C2 C8 01 31 B3 C8 01 31 B6 82 87 C9 03 84 82 88"},
    {450, "REM ---- FIGHT ----",
     "9A 20 2D 2D 2D 2D 20 46 49 47 48 54 20 2D 2D 2D 2D"},
    {460, "E=RND6 :: A=RND6",
     "45 BE 52 4E 44 36 82 41 BE 52 4E 44 36"},
    {470, "IF A>E THEN GOLD=GOLD+E*10 :: PRINT \"YOU WIN!\" ELSE HP=HP-E",
     "84 41 C0 45 B0 47 4F 4C 44 BE 47 4F 4C 44 C1 45 C3 C8 02 31 30 82 9C C7 08 59 4F 55 20 57 49 4E "
     "21 81 48 50 BE 48 50 C2 45"},
    {480, "CALL SOUND(100,-(A>E)*440+110,2)",
     "9D C8 05 53 4F 55 4E 44 B7 C8 03 31 30 30 B3 C2 B7 41 C0 45 B6 C3 C8 03 34 34 30 C1 C8 03 31 31 "
     "30 B3 C8 01 32 B6"},
    {490, "RETURN",
     "88"},
    {500, "REM ---- SAVE ----",
     "9A 20 2D 2D 2D 2D 20 53 41 56 45 20 2D 2D 2D 2D"},
    {510, "OPEN #1:\"DSK1.CAVESAVE\",INTERNAL,OUTPUT,FIXED 64",
     "9F FD C8 01 31 B5 C7 0D 44 53 4B 31 2E 43 41 56 45 53 41 56 45 B3 F5 B3 F7 B3 FA C8 02 36 34"},
    {520, "PRINT #1:NAME$,ROOM,HP,GOLD,TURN",
     "9C FD C8 01 31 B5 4E 41 4D 45 24 B3 52 4F 4F 4D B3 48 50 B3 47 4F 4C 44 B3 54 55 52 4E"},
    {530, "CLOSE #1 :: RETURN",
     "A0 FD C8 01 31 82 88"},
    {540, "OPEN #1:\"DSK1.CAVESAVE\",INTERNAL,INPUT ,FIXED 64",
     "9F FD C8 01 31 B5 C7 0D 44 53 4B 31 2E 43 41 56 45 53 41 56 45 B3 F5 B3 92 B3 FA C8 02 36 34"},
    {550, "INPUT #1:NAME$,ROOM,HP,GOLD,TURN :: CLOSE #1 :: RETURN",
     "92 FD C8 01 31 B5 4E 41 4D 45 24 B3 52 4F 4F 4D B3 48 50 B3 47 4F 4C 44 B3 54 55 52 4E 82 A0 FD "
     "C8 01 31 82 88"},
    {560, "OPEN #2:\"DSK1.LOG\",APPEND,DISPLAY ,VARIABLE 80",
     "9F FD C8 01 32 B5 C7 08 44 53 4B 31 2E 4C 4F 47 B3 F9 B3 A2 B3 F3 C8 02 38 30"},
    {570, "PRINT #2:NAME$;\" REACHED ROOM\";ROOM :: CLOSE #2 :: RETURN",
     "9C FD C8 01 32 B5 4E 41 4D 45 24 B4 C7 0D 20 52 45 41 43 48 45 44 20 52 4F 4F 4D B4 52 4F 4F 4D "
     "82 A0 FD C8 01 32 82 88"},
    {580, "OPEN #3:\"DSK1.SCORES\",RELATIVE,INTERNAL,UPDATE,FIXED 32",
     "9F FD C8 01 33 B5 C7 0B 44 53 4B 31 2E 53 43 4F 52 45 53 B3 F4 B3 F5 B3 F8 B3 FA C8 02 33 32"},
    {590, "INPUT #3,REC 0:BEST :: IF GOLD>BEST THEN PRINT #3,REC 0:GOLD",
     "92 FD C8 01 33 B3 DE C8 01 30 B5 42 45 53 54 82 84 47 4F 4C 44 C0 42 45 53 54 B0 9C FD C8 01 33 "
     "B3 DE C8 01 30 B5 47 4F 4C 44"},
    {600, "CLOSE #3 :: RETURN",
     "A0 FD C8 01 33 82 88"},
    {610, "REM ---- LISTS ----",
     "9A 20 2D 2D 2D 2D 20 4C 49 53 54 53 20 2D 2D 2D 2D"},
    {620, "FOR I=1 TO 8 STEP 2",
     "8C 49 BE C8 01 31 B1 C8 01 38 B2 C8 01 32"},
    {630, "PRINT TAB(3);I;SEG$(ITEM$(I),1,3);LEN(ITEM$(I))",
     "9C FC B7 C8 01 33 B6 B4 49 B4 D8 B7 49 54 45 4D 24 B7 49 B6 B3 C8 01 31 B3 C8 01 33 B6 B4 D5 B7 "
     "49 54 45 4D 24 B7 49 B6 B6"},
    {640, "NEXT I",
     "96 49"},
    {650, "P=POS(ROOM$(ROOM),\" \",1) :: W$=STR$(P)&CHR$(65)",
     "50 BE D9 B7 52 4F 4F 4D 24 B7 52 4F 4F 4D B6 B3 C7 01 20 B3 C8 01 31 B6 82 57 24 BE DB B7 50 B6 "
     "B8 D6 B7 C8 02 36 35 B6"},
    {660, "V=VAL(\"12.5\")+ASC(\"A\")-SGN(-3)*ABS(-2)",
     "56 BE DA B7 C7 04 31 32 2E 35 B6 C1 DC B7 C7 01 41 B6 C2 D1 B7 C2 C8 01 33 B6 C3 CB B7 C2 C8 01 32 B6"},
    {670, "X=SQR(2)^2+LOG(EXP(1))+SIN(PI/2)*COS(0)+TAN(0)+ATN(1)",
     "58 BE D3 B7 C8 01 32 B6 C5 C8 01 32 C1 D0 B7 CE B7 C8 01 31 B6 B6 C1 D2 B7 DD C4 C8 01 32 B6 C3 "
     "CD B7 C8 01 30 B6 C1 D4 B7 C8 01 30 B6 C1 CC B7 C8 01 31 B6"},
    {680, "B$=RPT$(\"-\",28) :: PRINT B$",
     "42 24 BE E1 B7 C7 01 2D B3 C8 02 32 38 B6 82 9C 42 24"},
    {690, "IF NOT(A=1 AND B=2) XOR C THEN 700",
     "84 BD B7 41 BE C8 01 31 BB 42 BE C8 01 32 B6 BC 43 B0 C9 02 BC"},
    {700, "LET Z=1.5E-3 :: Y=.25 :: W=1E10",
     "8D 5A BE C8 06 31 2E 35 45 2D 33 82 59 BE C8 03 2E 32 35 82 57 BE C8 04 31 45 31 30"},
    {710, "RETURN",
     "88"},
    {720, "CALL JOYST(1,JX,JY) :: CALL SPRITE(#1,96,16,100,JX*8+100)",
     "9D C8 05 4A 4F 59 53 54 B7 C8 01 31 B3 4A 58 B3 4A 59 B6 82 9D C8 06 53 50 52 49 54 45 B7 FD C8 "
     "01 31 B3 C8 02 39 36 B3 C8 02 31 36 B3 C8 03 31 30 30 B3 4A 58 C3 C8 01 38 C1 C8 03 31 30 30 B6"},
    {730, "CALL MOTION(#1,0,JY*4) :: CALL POSITION(#1,SY,SX)",
     "9D C8 06 4D 4F 54 49 4F 4E B7 FD C8 01 31 B3 C8 01 30 B3 4A 59 C3 C8 01 34 B6 82 9D C8 08 50 4F "
     "53 49 54 49 4F 4E B7 FD C8 01 31 B3 53 59 B3 53 58 B6"},
    {740, "CALL COINC(ALL,C) :: IF C THEN CALL DELSPRITE(ALL)",
     "9D C8 05 43 4F 49 4E 43 B7 EC B3 43 B6 82 84 43 B0 9D C8 09 44 45 4C 53 50 52 49 54 45 B7 EC B6"},
    {750, "CALL GCHAR(12,16,G) :: CALL VCHAR(1,1,30,24)",
     "9D C8 05 47 43 48 41 52 B7 C8 02 31 32 B3 C8 02 31 36 B3 47 B6 82 9D C8 05 56 43 48 41 52 B7 C8 "
     "01 31 B3 C8 01 31 B3 C8 02 33 30 B3 C8 02 32 34 B6"},
    {760, "RETURN",
     "88"},
    {770, "CALL SHOWHP(HP,\"HEALTH\")",
     "9D C8 06 53 48 4F 57 48 50 B7 48 50 B3 C7 06 48 45 41 4C 54 48 B6"},
    {780, "RETURN",
     "88"},
    {790, "LINPUT \"ANY KEY \":A$",
     "AA C7 08 41 4E 59 20 4B 45 59 20 B5 41 24"},
    {800, "RETURN",
     "88"},
    {810, "INPUT \"HOW MANY? \":N :: IF N<1 OR N>9 THEN 810",
     "92 C7 0A 48 4F 57 20 4D 41 4E 59 3F 20 B5 4E 82 84 4E BF C8 01 31 BA 4E C0 C8 01 39 B0 C9 03 2A"},
    {820, "RETURN",
     "88"},
    {830, "ACCEPT AT(20,1)VALIDATE(DIGIT,\"-.\")SIZE(-4):Q",
     "A4 F0 B7 C8 02 32 30 B3 C8 01 31 B6 FE B7 E9 B3 C7 02 2D 2E B6 EB B7 C2 C8 01 34 B6 B5 51"},
    {840, "ACCEPT AT(21,1)VALIDATE(NUMERIC):Q2",
     "A4 F0 B7 C8 02 32 31 B3 C8 01 31 B6 FE B7 E8 B6 B5 51 32"},
    {850, "DISPLAY AT(24,1)BEEP SIZE(28):USING 1020:Q,Q2",
     "A2 F0 B7 C8 02 32 34 B3 C8 01 31 B6 EE EB B7 C8 02 32 38 B6 B5 ED C9 03 FC B5 51 B3 51 32"},
    {860, "RETURN",
     "88"},
    {870, "TRACE :: UNTRACE :: BREAK 1400 :: UNBREAK",
     "90 82 91 82 8E C9 05 78 82 8F"},
    {880, "RETURN",
     "88"},
    {890, "REM ---- ROOM CHANGE ----",
     "9A 20 2D 2D 2D 2D 20 52 4F 4F 4D 20 43 48 41 4E 47 45 20 2D 2D 2D 2D"},
    {900, "CALL CLEAR :: IF MAP(ROOM,1)=0 THEN RETURN",
     "9D C8 05 43 4C 45 41 52 82 84 4D 41 50 B7 52 4F 4F 4D B3 C8 01 31 B6 BE C8 01 30 B0 88"},
    {910, "ON RND6 GOSUB 450,450,500,610,720,1200",
     "9B 52 4E 44 36 87 C9 01 C2 B3 C9 01 C2 B3 C9 01 F4 B3 C9 02 62 B3 C9 02 D0 B3 C9 04 B0"},
    {920, "RETURN",
     "88"},
    {930, "GOSUB 1300 :: RETURN",
     "87 C9 05 14 82 88"},
    {940, "REM ---- DECISIONS ----",
     "9A 20 2D 2D 2D 2D 20 44 45 43 49 53 49 4F 4E 53 20 2D 2D 2D 2D"},
    {950, "X=1 :: DATA ONE B,TWO",
     "58 BE C8 01 31 82 93 C8 05 4F 4E 45 20 42 B3 C8 03 54 57 4F"},
    {960, "X=2 :: IMAGE ##.##,##",
     "58 BE C8 01 32 82 A3 C8 08 23 23 2E 23 23 2C 23 23"},
    {970, "DATA-5,+7",
     "93 C8 02 2D 35 B3 C8 02 2B 37"},
    {980, "FOR K=1TO 3 :: NEXT K",
     "8C 4B BE C8 01 31 B1 C8 01 33 82 96 4B"},
    {990, "PRINT\t\"TAB\";\tALPHA",
     "9C C7 03 54 41 42 B4 41 4C 50 48 41"},
    {1000, "DATA ENTRANCE,HALL,DARK CAVE,LAKE,BRIDGE",
     "93 C8 08 45 4E 54 52 41 4E 43 45 B3 C8 04 48 41 4C 4C B3 C8 09 44 41 52 4B 20 43 41 56 45 B3 C8 "
     "04 4C 41 4B 45 B3 C8 06 42 52 49 44 47 45"},
    {1010, "IMAGE HP: ###  GOLD: ####,##",
     "A3 C8 16 48 50 3A 20 23 23 23 20 20 47 4F 4C 44 3A 20 23 23 23 23 2C 23 23"},
    {1020, "IMAGE \"Q=####.## \"",
     "A3 C7 0A 51 3D 23 23 23 23 2E 23 23 20"},
    {1030, "DATA TUNNEL,CRYPT,\"THRONE ROOM\",VAULT,GARDEN",
     "93 C8 06 54 55 4E 4E 45 4C B3 C8 05 43 52 59 50 54 B3 C7 0B 54 48 52 4F 4E 45 20 52 4F 4F 4D B3 "
     "C8 05 56 41 55 4C 54 B3 C8 06 47 41 52 44 45 4E"},
    {1040, "DATA MINE,FORGE,WELL,TOWER,PIT",
     "93 C8 04 4D 49 4E 45 B3 C8 05 46 4F 52 47 45 B3 C8 04 57 45 4C 4C B3 C8 05 54 4F 57 45 52 B3 C8 03 50 49 54"},
    {1050, "DATA CAMP,RIVER,FALLS,GATE,EXIT",
     "93 C8 04 43 41 4D 50 B3 C8 05 52 49 56 45 52 B3 C8 05 46 41 4C 4C 53 B3 C8 04 47 41 54 45 B3 C8 "
     "04 45 58 49 54"},
    {1060, "A$=BIN$(\"48492122\") :: PRINT A$;\"BIN$(\"\"00\"\")\"",
     "41 24 BE C7 04 48 49 21 22 82 9C 41 24 B4 C7 0A 42 49 4E 24 28 22 30 30 22 29"},
    {1070, "CALL LINK(\"CLS\") :: CALL LOAD(-31806,16)",
     "9D C8 04 4C 49 4E 4B B7 C7 03 43 4C 53 B6 82 9D C8 04 4C 4F 41 44 B7 C2 C8 05 33 31 38 30 36 B3 "
     "C8 02 31 36 B6"},
    {1080, "CALL PEEK(8192,HI,LO) :: CALL INIT",
     "9D C8 04 50 45 45 4B B7 C8 04 38 31 39 32 B3 48 49 B3 4C 4F B6 82 9D C8 04 49 4E 49 54"},
    {1090, "CALL VERSION(VER) :: IF VER<110 THEN PRINT \"OLD XB\" :: STOP",
     "9D C8 07 56 45 52 53 49 4F 4E B7 56 45 52 B6 82 84 56 45 52 BF C8 03 31 31 30 B0 9C C7 06 4F 4C "
     "44 20 58 42 82 98"},
    {1100, "REM ---- MAP ----",
     "9A 20 2D 2D 2D 2D 20 4D 41 50 20 2D 2D 2D 2D"},
    {1110, "FOR Y=1 TO 10 :: FOR X=1 TO 10",
     "8C 59 BE C8 01 31 B1 C8 02 31 30 82 8C 58 BE C8 01 31 B1 C8 02 31 30"},
    {1120, "MAP(X,Y)=-(RND>.7)",
     "4D 41 50 B7 58 B3 59 B6 BE C2 B7 D7 C0 C8 02 2E 37 B6"},
    {1130, "NEXT X :: NEXT Y",
     "96 58 82 96 59"},
    {1140, "RETURN",
     "88"},
    {1150, "REM",
     "9A"},
    {1160, "CALL SAY(\"HELLO\") :: CALL SPGET(\"GOODBYE\",S$)",
     "9D C8 03 53 41 59 B7 C7 05 48 45 4C 4C 4F B6 82 9D C8 05 53 50 47 45 54 B7 C7 07 47 4F 4F 44 42 "
     "59 45 B3 53 24 B6"},
    {1170, "CALL CHARSET :: CALL CHARPAT(65,P$)",
     "9D C8 07 43 48 41 52 53 45 54 82 9D C8 07 43 48 41 52 50 41 54 B7 C8 02 36 35 B3 50 24 B6"},
    {1180, "CALL DISTANCE(#1,#2,DS) :: CALL PATTERN(#1,97)",
     "9D C8 08 44 49 53 54 41 4E 43 45 B7 FD C8 01 31 B3 FD C8 01 32 B3 44 53 B6 82 9D C8 07 50 41 54 "
     "54 45 52 4E B7 FD C8 01 31 B3 C8 02 39 37 B6"},
    {1190, "CALL LOCATE(#1,50,50) :: CALL COLOR(#1,7)",
     "9D C8 06 4C 4F 43 41 54 45 B7 FD C8 01 31 B3 C8 02 35 30 B3 C8 02 35 30 B6 82 9D C8 05 43 4F 4C "
     "4F 52 B7 FD C8 01 31 B3 C8 01 37 B6"},
    {1200, "CALL ERR(EC,ET,ES,EL) :: PRINT \"ERROR\";EC;\"IN\";EL",
     "9D C8 03 45 52 52 B7 45 43 B3 45 54 B3 45 53 B3 45 4C B6 82 9C C7 05 45 52 52 4F 52 B4 45 43 B4 "
     "C7 02 49 4E B4 45 4C"},
    {1210, "RETURN",
     "88"},
    {1220, "GO SUB 1300 :: GO TO 1230",
     "85 A1 C9 05 14 82 85 B1 C9 04 CE"},
    {1230, "ON ROOM GO TO 1240,1250",
     "9B 52 4F 4F 4D 85 B1 C9 04 D8 B3 C9 04 E2"},
    {1240, "GOTO 1260",
     "86 C9 04 EC"},
    {1250, "GOTO 1260",
     "86 C9 04 EC"},
    {1260, "IF EOF(1) THEN 1270 ELSE 1260",
     "84 CA B7 C8 01 31 B6 B0 C9 04 F6 81 C9 04 EC"},
    {1270, "RETURN",
     "88"},
    {1280, "PRINT \"A\":\"B\";\"C\",X",
     "9C C7 01 41 B5 C7 01 42 B4 C7 01 43 B3 58"},
    {1290, "RETURN",
     "88"},
    {1300, "DELETE \"DSK1.CAVESAVE\"",
     "99 C7 0D 44 53 4B 31 2E 43 41 56 45 53 41 56 45"},
    {1310, "RETURN",
     "88"},
    {1320, "RESTORE #1 :: RESTORE 1030",
     "94 FD C8 01 31 82 94 C9 04 06"},
    {1330, "READ A$,B$ :: RETURN",
     "97 41 24 B3 42 24 82 88"},
    {1340, "PRINT \"SAY \"\"HI\"\"\"",
     "9C C7 08 53 41 59 20 22 48 49 22"},
    {1350, "PRINT \"LINE ONE\":\"\":\"LINE TWO\"",
     "9C C7 08 4C 49 4E 45 20 4F 4E 45 B5 C7 00 B5 C7 08 4C 49 4E 45 20 54 57 4F"},
    {1360, "RETURN",
     "88"},
    {1370, "RUN \"DSK1.CAVE2\"",
     "A9 C7 0A 44 53 4B 31 2E 43 41 56 45 32"},
    {1380, "RUN 100",
     "A9 C9 00 64"},
    {1390, "STOP",
     "98"},
    {1400, "REM ---- GAME OVER ----",
     "9A 20 2D 2D 2D 2D 20 47 41 4D 45 20 4F 56 45 52 20 2D 2D 2D 2D"},
    {1410, "CALL CLEAR :: PRINT NAME$;\" SCORED\";GOLD",
     "9D C8 05 43 4C 45 41 52 82 9C 4E 41 4D 45 24 B4 C7 07 20 53 43 4F 52 45 44 B4 47 4F 4C 44"},
    {1420, "GOSUB 580",
     "87 C9 02 44"},
    {1430, "PRINT \"PLAY AGAIN (Y/N)?\"",
     "9C C7 11 50 4C 41 59 20 41 47 41 49 4E 20 28 59 2F 4E 29 3F"},
    {1440, "CALL KEY(3,K,S) :: IF S<1 THEN 1440",
     "9D C8 03 4B 45 59 B7 C8 01 33 B3 4B B3 53 B6 82 84 53 BF C8 01 31 B0 C9 05 A0"},
    {1450, "IF K=89 THEN RUN ELSE END",
     "84 4B BE C8 02 38 39 B0 A9 81 8B"},
    {1460, "! ---- ERROR HANDLER ----",
     "83 20 2D 2D 2D 2D 20 45 52 52 4F 52 20 48 41 4E 44 4C 45 52 20 2D 2D 2D 2D"},
    {1470, "CALL ERR(EC,ET) :: PRINT \"ERR\";EC",
     "9D C8 03 45 52 52 B7 45 43 B3 45 54 B6 82 9C C7 03 45 52 52 B4 45 43"},
    {1480, "RETURN NEXT",
     "88 96"},
    {1490, "END",
     "8B"},
    {1500, "ON ERROR STOP :: RETURN 1400",
     "9B A5 98 82 88 C9 05 78"},
    {1510, "REM DEAD CODE BELOW: GOTO 9999",
     "9A 20 44 45 41 44 20 43 4F 44 45 20 42 45 4C 4F 57 3A 20 47 4F 54 4F 20 39 39 39 39"},
    {1520, "X=X+1 ! COUNT :: Y=2",
     "58 BE 58 C1 C8 01 31 83 20 43 4F 55 4E 54 20 3A 3A 20 59 3D 32"},
    {1530, "PRINT A;B;C;D;E;F",
     "9C 41 B4 42 B4 43 B4 44 B4 45 B4 46"},
    {1540, "Q$=\"Q\" :: PRINT Q$&\"!\"",
     "51 24 BE C7 01 51 82 9C 51 24 B8 C7 01 21"},
    {1550, "END",
     "8B"},
    {1560, "SUB SHOWHP(V,L$)",
     "A1 C8 06 53 48 4F 57 48 50 B7 56 B3 4C 24 B6"},
    {1570, "IF V<0 THEN SUBEXIT",
     "84 56 BF C8 01 30 B0 A7"},
    {1580, "DISPLAY AT(22,1):L$;\":\";V",
     "A2 F0 B7 C8 02 32 32 B3 C8 01 31 B6 B5 4C 24 B4 C7 01 3A B4 56"},
    {1590, "SUBEND",
     "A8"},
};

std::string Be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }

// MERGE data: per line t+3, line number, tokens, 00 (t + 4 bytes); a record
// that leaves no room for the FF closing its sector starts the next sector
// (FF, then zeros); the end record 02 FF FF FF likewise.
std::string MergeData() {
  // Grows sector by sector; d.size() % 256 is the offset inside the sector being filled.
  std::string d;
  // Called before each record is appended. The room left is 256 - d.size() % 256, and a record
  // must leave at least one byte of it for the FF that closes the sector. If it would not, the
  // sector is closed now and the record starts the next one.
  auto fit = [&d](size_t bytes) {
    // The comparison is >=, not >: with d.size() 250 the room is 6, so a 5-byte record fits and
    // leaves byte 255 for FF, but a 6-byte record forces FF at byte 250 and five zeros after it.
    if (bytes >= 256 - d.size() % 256) {
      d += '\xFF';
      // With room 1, FF lands on byte 255 and the size becomes a multiple of 256; without this
      // check append would add a whole sector of zeros.
      if (d.size() % 256) d.append(256 - d.size() % 256, '\0');
    }
  };
  for (const auto& l : kProgram) {
    const std::string t = Hex(l.tokens);
    // The record takes t + 4 bytes: the length byte, two number bytes, the tokens and the closing
    // 00.
    fit(t.size() + 4);
    d += static_cast<char>(t.size() + 3) + Be16(l.nr) + t + '\0';
  }
  // The end record has four bytes and follows the same sector rule, so it too can move into a
  // fresh sector.
  fit(4);
  return d + Hex("02 FF FF FF");
}

// PROGRAM image below top: the first line ends at top, each next one just
// below; table entries (number, address of the first token) and records
// (t+1, tokens, 00) both from the last line to the first.
std::string ProgramImage(unsigned top, const std::string& first8) {
  std::string table, records;
  // Running address, moved down past each line; the first line's closing 00 sits at top itself.
  unsigned a = top;
  for (const auto& l : kProgram) {
    const std::string t = Hex(l.tokens);
    a -= static_cast<unsigned>(t.size()) + 2;
    // The entry holds the line number and a + 2, the address of the line's first token (0x37CB in
    // the example), not of its length byte.
    table = Be16(l.nr) + Be16(a + 2) + table;
    // Here the length byte is t + 1 (tokens plus the 00), unlike the t + 3 of the MERGE record,
    // which also counts the line number.
    records = static_cast<char>(t.size() + 1) + t + '\0' + records;
  }
  // The table comes first, at the lowest addresses, and is 4 x 150 = 600 bytes long. The records
  // follow it, with the first program line last, ending at top. first8 is empty for the long form,
  // which carries its header in a record of its own.
  return first8 + table + records;
}

}  // namespace

// Tokenizes the program into both output files and checks every line's tokens, the program size
// and both files byte for byte against layouts built independently in MergeData and ProgramImage.
TEST(TokenizeProgram, AdventureOf150Lines) {
  TempDir dir;
  // in is the source text the test writes; prg and mrg are the PROGRAM and MERGE files the
  // tokenizer writes.
  const std::string in = (dir / "cave.txt").string(), prg = (dir / "CAVE").string(), mrg = (dir / "CAVE-M").string();
  {
    // The inner block closes the stream, so the file is complete before TokenizeFile reads it.
    // Binary mode keeps each "\r\n" as the two bytes written.
    std::ofstream out(in, std::ios::binary);
    // Each source line is its number, one blank and the text, so the tokenizer must split off the
    // number itself.
    for (const auto& l : kProgram) out << l.nr << ' ' << l.text << "\r\n";
  }
  // Collects the tokenizer's messages so the test can count them by level and text.
  Logged log;
  Tokenizer t(log.Proc());
  // The MERGE path is given, so both files are written. The fourth argument is left empty and
  // "-MEM=AUTO " picks the memory form. The test stops here if the result is not kResultOk, since
  // the checks below read the files.
  ASSERT_EQ(t.TokenizeFile(in, prg, mrg, "", "-MEM=AUTO "), kResultOk);
  // Every line of the program is meant to tokenize without complaint, including the labels-free
  // jumps, so no message of either level is expected.
  EXPECT_EQ(log.Count(kLogError, ""), 0);
  EXPECT_EQ(log.Count(kLogWarning, ""), 0);
  // ASSERT rather than EXPECT, because the loop below indexes kProgram with the tokenizer's line
  // count.
  ASSERT_EQ(t.Lines().size(), 150u);
  for (size_t i = 0; i < t.Lines().size(); ++i) {
    EXPECT_EQ(t.Lines()[i].LineNr, kProgram[i].nr);
    // Both sides go through ToHex, so a mismatch prints readable byte pairs, with the source text
    // as context.
    EXPECT_EQ(ToHex(t.Lines()[i].Tokens), ToHex(Hex(kProgram[i].tokens))) << kProgram[i].text;
  }
  // 3011 token bytes + 6 x 150 = 3911 (0F47) bytes; AUTO keeps it in the short form.
  EXPECT_EQ(t.ProgramSize(), 3911u);

  // The 8-byte signature each output file opens with. Together with the 8 header bytes and 112
  // zeros after it, it forms a 128-byte file header ahead of the sector data.
  const std::string tifiles = Hex("07 54 49 46 49 4C 45 53");
  std::string m, p;
  // A missing or unreadable file ends the test instead of comparing against an empty string.
  ASSERT_TRUE(ReadFileBytes(mrg, m));
  ASSERT_TRUE(ReadFileBytes(prg, p));

  // MERGE: M = 3839 bytes, 15 sectors, the last FF at 254 (FE) of the last.
  const std::string merge = MergeData();
  // 3839 bytes are 14 full sectors (3584) and 255 bytes of a fifteenth. The end record's last FF
  // is therefore byte 254 (FE) of that sector.
  ASSERT_EQ(merge.size(), 3839u);
  // Header byte 0F is the 15 sectors and FE the offset of that last FF. The single trailing 00
  // fills the fifteenth sector to 256 bytes, so the data is exactly 3840 bytes.
  EXPECT_EQ(m, tifiles + Hex("00 0F 80 01 FE A3 0F 00") + std::string(112, '\0') + merge + Hex("00"));

  // Short PROGRAM below 37D7: the table from 37D8 - 3911 = 2891 to 2891 + 600
  // - 1 = 2AE8, check 2AE8 xor 2891 = 0279. L = 3919: 16 sectors, EOF 79 (4F).
  const std::string image = ProgramImage(0x37D7, Hex("02 79 2A E8 28 91 37 D7"));
  // The 8 header bytes plus the 3911 bytes of table and records.
  ASSERT_EQ(image.size(), 3919u);
  // 3919 bytes need 16 sectors (10): 15 full ones take 3840, leaving 79 (4F) bytes in the last.
  // The file pads that sector with 4096 - 3919 = 177 zeros.
  EXPECT_EQ(p, tifiles + Hex("00 10 01 00 4F 00 00 00") + std::string(112, '\0') + image +
                   std::string(4096 - 3919, '\0'));

  // The long form (IV254): table F0A1..F2F8 (FFE8 - 3911 = F0A1), check
  // F2F8 xor F0A1 = 0259. The 3911 bytes after the first 8 are 15 slices of
  // 254 and a last record of 101 (65): 17 sectors, EOF 102 (66).
  Tokenizer t2;
  // A fresh tokenizer writes only the PROGRAM file (empty MERGE path) in the long form. It
  // overwrites the short-form file at prg, which is why prg is read again.
  ASSERT_EQ(t2.TokenizeFile(in, prg, "", "", "-MEM=IV254 "), kResultOk);
  ASSERT_TRUE(ReadFileBytes(prg, p));
  // With top 0xFFE7 the table starts at 0xFFE8 - 3911 = 0xF0A1 and ends at 0xF0A1 + 600 - 1 =
  // 0xF2F8. Check: F2F8 xor F0A1 = 0259. No first8 here, so the body is exactly the 3911 bytes.
  const std::string body = ProgramImage(0xFFE7, "");
  ASSERT_EQ(body.size(), 3911u);
  // The first sector holds one record: length 0A and ten bytes that include table start F0A1,
  // table end F2F8, check 0259 and top FFE7. It is closed by FF and padded with 244 zeros, since
  // 12 + 244 = 256. Header byte 11 is the 17 sectors, 66 the last sector's EOF offset.
  std::string want = tifiles + Hex("00 11 82 01 66 FE 11 00") + std::string(112, '\0') +
                     Hex("0A AB CD F0 A1 F2 F8 02 59 FF E7 FF") + std::string(244, '\0');
  // Each of the 15 middle sectors is FE, 254 body bytes and FF, exactly 256 bytes, and together
  // they carry 15 x 254 = 3810 body bytes.
  for (size_t s = 0; s < 15; ++s) want += Hex("FE") + body.substr(s * 254, 254) + Hex("FF");
  // The remaining 3911 - 3810 = 101 (65) bytes form the last record. Its closing FF sits at offset
  // 102 (66), the EOF value in the header. 103 used bytes leave 153 zeros, so the file is one
  // sector for the header, 15 middle sectors and this one: 17 in all.
  want += Hex("65") + body.substr(15 * 254) + Hex("FF") + std::string(256 - 103, '\0');
  // Compares the whole long-form file, header included, so any difference in slicing, padding or
  // addresses fails here.
  EXPECT_EQ(p, want);
}
