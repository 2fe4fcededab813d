#pragma once

#include <array>

// The emoji picker's table, in the order the picker shows it, with the words a search matches.
namespace zentara::ui {

struct ChatEmoji {
    char32_t cp;
    const char* keywords;
};

// The coin tile's words: the ticker, the coin's name and its emblem.
inline constexpr const char* kCoinTileKeywords = "znta zentara dragon coin";

inline constexpr std::array<ChatEmoji, 164> kChatEmoji{{
    {0x1F600, "grin happy smile"},        {0x1F603, "smile happy joy"},        {0x1F604, "smile laugh happy"},
    {0x1F601, "beam grin teeth"},         {0x1F606, "laugh squint happy"},     {0x1F605, "sweat smile relief"},
    {0x1F602, "joy tears laugh lol"},     {0x1F923, "rofl rolling laugh"},     {0x1F60A, "blush smile shy"},
    {0x1F607, "angel innocent halo"},     {0x1F642, "slight smile"},           {0x1F643, "upside down silly"},
    {0x1F609, "wink flirt"},              {0x1F60C, "relieved calm"},          {0x1F60D, "heart eyes love"},
    {0x1F970, "hearts love adore"},       {0x1F618, "kiss blow love"},         {0x1F617, "kiss"},
    {0x1F619, "kiss smile"},              {0x1F61A, "kiss closed eyes"},       {0x1F60B, "yum tasty tongue"},
    {0x1F61B, "tongue playful"},          {0x1F61D, "tongue squint silly"},    {0x1F61C, "tongue wink crazy"},
    {0x1F92A, "zany crazy wild"},         {0x1F928, "raised eyebrow doubt"},   {0x1F9D0, "monocle inspect"},
    {0x1F913, "nerd geek glasses"},       {0x1F60E, "cool sunglasses"},        {0x1F973, "party celebrate"},
    {0x1F60F, "smirk sly"},               {0x1F612, "unamused meh"},           {0x1F61E, "disappointed sad"},
    {0x1F614, "pensive sad"},             {0x1F61F, "worried"},                {0x1F615, "confused"},
    {0x1F641, "frown sad"},               {0x1F623, "persevere struggle"},     {0x1F616, "confounded upset"},
    {0x1F62B, "tired exhausted"},         {0x1F629, "weary tired"},            {0x1F97A, "pleading puppy eyes"},
    {0x1F622, "cry tear sad"},            {0x1F62D, "sob cry loud"},           {0x1F624, "triumph huff steam"},
    {0x1F620, "angry mad"},               {0x1F621, "rage pout angry"},        {0x1F92C, "swear cursing angry"},
    {0x1F92F, "mind blown exploding"},    {0x1F633, "flushed embarrassed"},    {0x1F975, "hot heat sweat"},
    {0x1F976, "cold freezing"},           {0x1F631, "scream fear shock"},      {0x1F628, "fearful scared"},
    {0x1F630, "anxious sweat"},           {0x1F625, "sad relieved"},           {0x1F613, "downcast sweat"},
    {0x1F917, "hug hugging"},             {0x1F914, "thinking hmm"},           {0x1F92D, "hand over mouth oops"},
    {0x1F92B, "shush quiet secret"},      {0x1F925, "lying liar"},             {0x1F636, "no mouth silent"},
    {0x1F610, "neutral blank"},           {0x1F611, "expressionless"},         {0x1F62C, "grimace awkward"},
    {0x1F644, "eye roll"},                {0x1F62F, "hushed surprised"},       {0x1F626, "frowning open mouth"},
    {0x1F627, "anguished"},               {0x1F62E, "open mouth wow"},         {0x1F632, "astonished shocked"},
    {0x1F971, "yawn bored sleepy"},       {0x1F634, "sleeping zzz"},           {0x1F924, "drool"},
    {0x1F62A, "sleepy"},                  {0x1F910, "zipper mouth"},           {0x1F974, "woozy dizzy drunk"},
    {0x1F922, "nauseated sick"},          {0x1F92E, "vomit sick"},             {0x1F927, "sneeze sick"},
    {0x1F637, "mask sick"},               {0x1F912, "thermometer fever ill"},  {0x1F915, "bandage hurt"},
    {0x1F608, "devil smile evil"},        {0x1F47F, "imp angry devil"},        {0x1F480, "skull dead"},
    {0x1F47B, "ghost boo"},               {0x1F47D, "alien ufo"},              {0x1F916, "robot bot"},
    {0x1F63A, "cat smile"},               {0x1F640, "cat weary scream"},       {0x1F409, "dragon"},
    {0x1F432, "dragon face"},             {0x1F40D, "snake"},                  {0x1F98E, "lizard"},
    {0x1F40A, "crocodile"},               {0x1F43E, "paw prints"},             {0x1F95A, "egg"},
    {0x1FABA, "nest eggs"},               {0x1F3F0, "castle"},                 {0x2694, "swords crossed battle"},
    {0x1F6E1, "shield defense"},          {0x1F5E1, "dagger knife"},           {0x1F44D, "thumbs up like yes good"},
    {0x1F44E, "thumbs down dislike no"},  {0x1F44C, "ok okay perfect"},        {0x270C, "victory peace"},
    {0x1F91E, "fingers crossed luck"},    {0x1F91F, "love you gesture"},       {0x1F918, "rock horns"},
    {0x1F44F, "clap applause"},           {0x1F64C, "raised hands hooray"},    {0x1F450, "open hands"},
    {0x1F64F, "pray please thanks"},      {0x1F4AA, "muscle strong flex"},     {0x1F44B, "wave hello bye"},
    {0x1F919, "call me"},                 {0x1F44A, "fist bump punch"},        {0x270A, "raised fist"},
    {0x1F91B, "left fist bump"},          {0x1F91C, "right fist bump"},        {0x1F446, "point up"},
    {0x1F447, "point down"},              {0x1F448, "point left"},             {0x1F449, "point right"},
    {0x2764, "red heart love"},           {0x1F9E1, "orange heart"},           {0x1F49B, "yellow heart"},
    {0x1F49A, "green heart"},             {0x1F499, "blue heart"},             {0x1F49C, "purple heart"},
    {0x1F5A4, "black heart"},             {0x1F90D, "white heart"},            {0x1F494, "broken heart"},
    {0x1F495, "two hearts"},              {0x1F49E, "revolving hearts"},       {0x1F497, "growing heart"},
    {0x1F496, "sparkling heart"},         {0x1F498, "heart arrow cupid"},      {0x1F49D, "heart ribbon gift"},
    {0x1F525, "fire lit hot flame"},      {0x2B50, "star"},                    {0x1F389, "party popper tada"},
    {0x1F38A, "confetti ball"},           {0x2728, "sparkles shine"},          {0x1F4AF, "hundred perfect score"},
    {0x2705, "check done yes"},           {0x274C, "cross no wrong"},          {0x2753, "question"},
    {0x2757, "exclamation important"},    {0x1F440, "eyes look"},              {0x1F382, "birthday cake"},
    {0x1F680, "rocket launch"},           {0x1F4B0, "money bag"},              {0x1F381, "gift present"},
    {0x1F37A, "beer"},                    {0x1F37B, "beers cheers"},           {0x2615, "coffee tea hot"},
    {0x1F355, "pizza"},                   {0x1F451, "crown king"},             {0x1F48E, "gem diamond"},
    {0x1F31F, "glowing star"},            {0x1F4A5, "boom collision"},
}};

}  // namespace zentara::ui
