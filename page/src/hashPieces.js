import CryptoJS from 'crypto-js'

// Bytes handed to the hasher in one call. The clock is looked at between
// pieces, so a turn ends soon after its time is up even on a slow machine.
export const PIECE_BYTES = 64 * 1024

// One word array for every piece: the hasher copies what it is given into
// its own buffer, so the array can be refilled for the next piece. Filling it
// a word at a time is several times faster than the library's byte-wise
// conversion, and leaves no garbage behind.
export function pieceWriter() {
  const words = new Array(PIECE_BYTES / 4).fill(0)
  const piece = CryptoJS.lib.WordArray.create(words, 0)
  return (bytes, offset, length) => {
    const view = new DataView(bytes, offset, length)
    const wholeWords = length >>> 2
    for (let i = 0; i < wholeWords; i++) words[i] = view.getInt32(i * 4) // big-endian, as the hasher counts
    if (length % 4) {
      // The last bytes fill the word from the top; the rest must be zero.
      let last = 0
      for (let i = wholeWords * 4; i < length; i++) last |= view.getUint8(i) << (24 - (i % 4) * 8)
      words[wholeWords] = last
    }
    piece.sigBytes = length
    return piece
  }
}
