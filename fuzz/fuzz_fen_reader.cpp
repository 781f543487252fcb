// libFuzzer target: any text as a FEN tag, standard or Chess960 (a text
// that begins with "9" is read as Chess960). A position the reader accepts
// must be legal by checks made here from the board alone, must be written
// back the same and read back to the same position, and the engine must
// list exactly the moves a plain move-by-move test finds legal in it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/attacks.h"
#include "engine/make_move.h"
#include "engine/move_generator.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/fen_reader.h"
#include "notation/number_text.h"
#include "support/test_position.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

// Whether `side` attacks `target` on `board`, walking out from the target.
bool Attacked(const std::int8_t* board, int side, int target) {
    const int sign = side == WHITE ? 1 : -1;
    const int file = FileOf(target), row = RowOf(target);
    auto at = [&](int f, int r) { return (f < 0 || f > 7 || r < 0 || r > 7) ? 100 : board[8 * r + f]; };
    // A white pawn attacks from the row below (higher row number).
    const int pawnRow = side == WHITE ? row + 1 : row - 1;
    if (at(file - 1, pawnRow) == sign * PAWN || at(file + 1, pawnRow) == sign * PAWN) return true;
    static const int knight[8][2] = {{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}};
    for (const auto& k : knight)
        if (at(file + k[0], row + k[1]) == sign * KNIGHT) return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0) continue;
            if (at(file + df, row + dr) == sign * KING) return true;
            const int slider = (df == 0 || dr == 0) ? ROOK : BISHOP;
            for (int step = 1;; ++step) {
                const int piece = at(file + step * df, row + step * dr);
                if (piece == 100) break;
                if (piece == sign * slider || piece == sign * QUEEN) return true;
                if (piece != EMPTY) break;
            }
        }
    return false;
}

int KingSquare(const std::int8_t* board, int side) {
    for (int square = 0; square < 64; ++square)
        if (board[square] == (side == WHITE ? KING : -KING)) return square;
    return -1;
}

// The candidate played on a copy of the board, its legality decided there.
bool LegalOnCopy(Move move) {
    std::int8_t board[64];
    std::memcpy(board, Pos.Board, sizeof board);
    const int side = Pos.Side, other = 1 - side;
    if (move.Flags & MOVE_CASTLE) {
        // The king from its square to the g- or c-file, the rook of the
        // right beside it on the inner side; every square the king crosses,
        // its own included, unattacked with the two lifted.
        const int king = KingSquare(board, side);
        const bool kingSide = FileOf(move.To) == 6;
        const int rookFrom = Pos.Castling.RookSquare[2 * side + (kingSide ? 0 : 1)];
        const int rookTo = move.To + (kingSide ? -1 : 1);
        const std::int8_t kingPiece = board[king], rookPiece = board[rookFrom];
        board[king] = board[rookFrom] = EMPTY;
        if (Attacked(board, other, king)) return false;
        for (int square = king; square != move.To;) {
            square += move.To > king ? 1 : -1;
            if (Attacked(board, other, square)) return false;
        }
        board[move.To] = kingPiece;
        board[rookTo] = rookPiece;
        return !Attacked(board, other, move.To);
    }
    if (move.Flags & MOVE_EN_PASSANT) board[side == WHITE ? move.To + 8 : move.To - 8] = EMPTY;
    board[move.To] = (move.Flags & MOVE_PROMOTION) ? static_cast<std::int8_t>(side == WHITE ? move.Promote : -move.Promote)
                                                    : board[move.From];
    board[move.From] = EMPTY;
    return !Attacked(board, other, KingSquare(board, side));
}

void CheckLegalPosition() {
    int kings[2] = {}, pieces[2] = {}, pawns[2] = {};
    for (int square = 0; square < 64; ++square) {
        const int piece = Pos.Board[square];
        if (piece == EMPTY) continue;
        const int side = piece > 0 ? WHITE : BLACK;
        ++pieces[side];
        kings[side] += KindOf(piece) == KING;
        pawns[side] += KindOf(piece) == PAWN;
        Check(KindOf(piece) != PAWN || (RowOf(square) != 0 && RowOf(square) != 7));
    }
    Check(kings[WHITE] == 1 && kings[BLACK] == 1 && pieces[WHITE] <= 16 && pieces[BLACK] <= 16 && pawns[WHITE] <= 8 &&
          pawns[BLACK] <= 8);
    Check(!Attacked(Pos.Board, Pos.Side, KingSquare(Pos.Board, 1 - Pos.Side)));
    Check(Pos.SideInCheck == Attacked(Pos.Board, 1 - Pos.Side, KingSquare(Pos.Board, Pos.Side)));
    // Each right's king and rook on their first rank, the rook on the
    // right's side of the king.
    const int rights = Pos.CastleRights;
    const CastlingLayout& castling = Pos.Castling;
    if (!castling.Chess960) Check(std::memcmp(&castling, &StandardCastling, sizeof castling) == 0);
    for (int right = 0; right < 4; ++right) {
        if (!(rights & (1 << right))) continue;
        const int side = right / 2, sign = side == WHITE ? 1 : -1;
        const int king = castling.KingSquare[side], rook = castling.RookSquare[right];
        Check(Pos.Board[king] == sign * KING && Pos.Board[rook] == sign * ROOK);
        Check(RowOf(king) == (side == WHITE ? 7 : 0) && RowOf(rook) == RowOf(king));
        Check((FileOf(rook) > FileOf(king)) == (right % 2 == 0));
    }
    for (int entry = 0; entry < 32; ++entry)
        if (Pos.PieceSquare[entry] != OFF_BOARD) Check((Pos.Board[Pos.PieceSquare[entry]] > 0) == (entry < 16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A text that begins with "9" is read as a Chess960 one (X-FEN or
    // Shredder-FEN); any other as a game would read it.
    const bool chess960 = size > 0 && data[0] == '9';
    if (chess960) ++data, --size;
    const CastlingNotation notation = chess960 ? CASTLING_CHESS960 : CASTLING_STANDARD_UNLESS_LETTERS;
    const std::string_view fen(reinterpret_cast<const char*>(data), size > 300 ? 300 : size);
    std::int32_t fullmove = 0;
    if (!SetUpFromFen(Pos, fen, fullmove, notation).empty()) return 0;
    CheckLegalPosition();

    const std::string written =
        FormatFen(Pos, Pos.Castling) + " " + NumberText(Pos.HalfmoveClock) + " " + NumberText(fullmove);
    const Position read = Pos;
    std::int32_t again = 0;
    Check(SetUpFromFen(Pos, written, again, Pos.Castling.Chess960 ? CASTLING_CHESS960 : CASTLING_STANDARD_UNLESS_LETTERS)
              .empty() &&
          again == fullmove);
    Check(std::memcmp(static_cast<const PositionSnapshot*>(&read), static_cast<const PositionSnapshot*>(&Pos),
                      sizeof(PositionSnapshot)) == 0 &&
          read.HalfmoveClock == Pos.HalfmoveClock);
    for (int right = 0; right < 4; ++right)
        if (Pos.CastleRights & (1 << right)) Check(read.Castling.RookSquare[right] == Pos.Castling.RookSquare[right]);
    Check(FormatFen(Pos, Pos.Castling) + " " + NumberText(Pos.HalfmoveClock) + " " + NumberText(fullmove) == written);

    // The legal moves are exactly the candidates legal on a copy, in order.
    GenerateCandidateMoves(Pos);
    const CandidateMoves candidates = Pos.Candidates;
    GenerateMoves(Pos);
    int listed = 0;
    for (int i = 0; i < candidates.Count; ++i) {
        if (!LegalOnCopy(candidates.List[i])) continue;
        Check(listed < Pos.MoveCount && std::memcmp(&Pos.MoveList[listed], &candidates.List[i], sizeof(Move)) == 0);
        ++listed;
    }
    Check(listed == Pos.MoveCount);
    // Each one played and taken back leaves the position as it was.
    const Position before = Pos;
    for (int i = 0; i < before.MoveCount; ++i) {
        Check(MakeMove(Pos, before.MoveList[i]));
        Check(Pos.SideInCheck == Attacked(Pos.Board, 1 - Pos.Side, KingSquare(Pos.Board, Pos.Side)));
        UnmakeMove(Pos);
        Check(std::memcmp(static_cast<const PositionSnapshot*>(&before), static_cast<const PositionSnapshot*>(&Pos),
                          sizeof(PositionSnapshot)) == 0);
    }
    return 0;
}
