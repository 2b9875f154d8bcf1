import CryptoJS from 'crypto-js'

// Bytes read from the file at a time. Each read costs a fixed round trip to
// the engine's file loader; from 4 MiB on, reads run at the loader's full
// speed, and larger slices would only hold more memory. A multiple of the
// 64-byte hash block, so the hasher carries nothing from one slice to the next.
export const SLICE_BYTES = 4 * 1024 * 1024

// Bytes handed to the hasher in one call. The clock is looked at between
// pieces, so a turn ends soon after its time is up even on a slow machine.
const PIECE_BYTES = 64 * 1024

// Hashing time after which the page gets a turn (input, dialogs, a close
// request), in milliseconds: well under what a user notices as a stall.
const TURN_MS = 30

// The file ended before its reported size: it was shrunk or replaced after
// it was chosen. Its digest would describe other bytes than the chosen file's.
export class ShortReadError extends Error {
  constructor(offset, expected, got) {
    super(`read ${got} of ${expected} bytes at offset ${offset}`)
    this.name = 'ShortReadError'
  }
}

// A message to the page's own window comes back in a task of its own, so the
// events waiting in the page's queue run first. Nested timers would add their
// minimum delay to every turn, and the engine's message channels a round trip
// through its other processes, which a busy machine makes long.
const turnMessage = 'mervolt-fingerprint-turn'
const waitingTurns = []
window.addEventListener('message', (event) => {
  if (event.data !== turnMessage) return // the page has no frames that could send it too
  event.stopImmediatePropagation()
  waitingTurns.shift()?.()
})

function nextTask() {
  return new Promise((resolve) => {
    waitingTurns.push(resolve)
    window.postMessage(turnMessage, '*')
  })
}

// The bytes [start, end) of the file. A stop request aborts the read in
// flight; after one, no read starts.
function readSlice(file, start, end, signal) {
  return new Promise((resolve, reject) => {
    if (signal.aborted) {
      reject(signal.reason)
      return
    }
    const reader = new FileReader()
    const stop = () => reader.abort()
    signal.addEventListener('abort', stop, { once: true })
    reader.onload = () => {
      signal.removeEventListener('abort', stop)
      const bytes = reader.result
      if (bytes.byteLength !== end - start) reject(new ShortReadError(start, end - start, bytes.byteLength))
      else resolve(bytes)
    }
    reader.onerror = () => {
      signal.removeEventListener('abort', stop)
      reject(reader.error)
    }
    reader.onabort = () => reject(signal.reason)
    reader.readAsArrayBuffer(file.slice(start, end))
  })
}

// One word array for every piece: the hasher copies what it is given into
// its own buffer, so the array can be refilled for the next piece. Filling it
// a word at a time is several times faster than the library's byte-wise
// conversion, and leaves no garbage behind.
function pieceWriter() {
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

// "0x" and the lower-case hex SHA-256 of the file's bytes, read slice by
// slice into crypto-js's progressive hasher. The hasher keeps only the
// unhashed tail of a block and counts the length in a double, so its final
// block is right past 2^32 bits, where one call over the whole file is not.
// Rejects with `signal.reason` once `signal` is aborted, with a
// ShortReadError or the reader's error when the file cannot be read whole.
export async function fingerprintOfFile(file, signal, sliceBytes = SLICE_BYTES) {
  const hasher = CryptoJS.algo.SHA256.create()
  const writePiece = pieceWriter()
  let turnStart = performance.now()
  for (let start = 0; start < file.size; start += sliceBytes) {
    const slice = await readSlice(file, start, Math.min(start + sliceBytes, file.size), signal)
    signal.throwIfAborted()
    for (let offset = 0; offset < slice.byteLength; offset += PIECE_BYTES) {
      if (performance.now() - turnStart >= TURN_MS) {
        await nextTask()
        signal.throwIfAborted()
        turnStart = performance.now()
      }
      hasher.update(writePiece(slice, offset, Math.min(PIECE_BYTES, slice.byteLength - offset)))
    }
    // Gives the slice's memory back now rather than at the next collection.
    slice.transfer?.(0)
  }
  return '0x' + hasher.finalize().toString()
}
