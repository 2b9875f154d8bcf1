import CryptoJS from 'crypto-js'
import { PIECE_BYTES, pieceWriter } from './hashPieces.js'

// Bytes read from the file at a time. Each read costs a fixed round trip to
// the engine's file loader; from 4 MiB on, reads run at the loader's full
// speed, and larger slices would only hold more memory. A multiple of the
// 64-byte hash block, so the hasher carries nothing from one slice to the next.
export const SLICE_BYTES = 4 * 1024 * 1024

// Hashing time after which the page gets a turn (input, dialogs, a close
// request), in milliseconds: well under what a user notices as a stall.
const TURN_MS = 30

// The thread's rest after each slice, in milliseconds. The engine runs its
// collector's timers only when the thread has nothing else to do, which turns
// never leave it; without a rest the hasher's discarded word arrays pile up,
// a hundred MiB and more, and collecting them late costs the hashing more
// time than the rests take.
const REST_MS = 2

// A read gave more or fewer bytes than the file's size when it was chosen
// calls for: the file was shrunk, grown or replaced since. Its digest would
// describe other bytes than the chosen file's.
export class FileChangedError extends Error {
  constructor(offset, expected, got) {
    super(`read ${got} of ${expected} bytes at offset ${offset}`)
    this.name = 'FileChangedError'
  }
}

// A turn: a message to the page's own window comes back in a task of its own,
// so the events waiting in the page's queue run first; a timer set from that
// task then lets the page's due timers run, which the engine holds back while
// posted tasks keep coming. Timers alone would add the nesting delay to every
// turn, as each would be set from the one before; the engine's message
// channels take a round trip through its other processes, which a busy
// machine makes long.
const turnMessage = 'mervolt-fingerprint-turn'
const waitingTurns = []
window.addEventListener('message', (event) => {
  if (event.data !== turnMessage) return // the page has no frames that could send it too
  event.stopImmediatePropagation()
  waitingTurns.shift()?.()
})

function nextMessage() {
  return new Promise((resolve) => {
    waitingTurns.push(resolve)
    window.postMessage(turnMessage, '*')
  })
}

function timer(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds))
}

async function turn() {
  await nextMessage()
  await timer(0)
}

// What holds the bytes [start, end) of the file. The engine reads a slice of
// no bytes without opening the file, so an empty file is read as itself: that
// read fails when the file is gone, as a slice's read does for any other file.
function sliceToRead(file, start, end) {
  return file.size === 0 ? file : file.slice(start, end)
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
      if (bytes.byteLength !== end - start) reject(new FileChangedError(start, end - start, bytes.byteLength))
      else resolve(bytes)
    }
    reader.onerror = () => {
      signal.removeEventListener('abort', stop)
      reject(reader.error)
    }
    reader.onabort = () => reject(signal.reason)
    reader.readAsArrayBuffer(sliceToRead(file, start, end))
  })
}

// The file's slices in order; an empty file has one slice of no bytes, which
// is read all the same. Each slice's read starts as soon as the one before it
// has arrived, so its bytes come in while the caller hashes that one, in the
// caller's turns, and the hasher seldom waits on the loader; at most one read
// is in flight, so a failed or stopped read leaves none behind.
async function* slicesAhead(file, sliceBytes, signal) {
  const read = (start) => readSlice(file, start, Math.min(start + sliceBytes, file.size), signal)
  let next = read(0)
  for (let start = 0; next; start += sliceBytes) {
    const slice = await next
    next = start + sliceBytes < file.size ? read(start + sliceBytes) : null
    // The caller may stop before it asks for this one; its failure is then
    // nobody's to report.
    next?.catch(() => {})
    yield slice
  }
}

// "0x" and the lower-case hex SHA-256 of the file's bytes, read slice by
// slice into crypto-js's progressive hasher. The hasher keeps only the
// unhashed tail of a block and counts the length in a double, so its final
// block is right past 2^32 bits, where one call over the whole file is not.
// Rejects with `signal.reason` once `signal` is aborted, with a
// FileChangedError or the reader's error when the file cannot be read whole.
export async function fingerprintOfFile(file, signal, sliceBytes = SLICE_BYTES) {
  const hasher = CryptoJS.algo.SHA256.create()
  const writePiece = pieceWriter()
  let turnStart = performance.now()
  for await (const slice of slicesAhead(file, sliceBytes, signal)) {
    signal.throwIfAborted()
    for (let offset = 0; offset < slice.byteLength; offset += PIECE_BYTES) {
      if (performance.now() - turnStart >= TURN_MS) {
        await turn()
        signal.throwIfAborted()
        turnStart = performance.now()
      }
      hasher.update(writePiece(slice, offset, Math.min(PIECE_BYTES, slice.byteLength - offset)))
    }
    // Gives the slice's memory back now rather than at the next collection.
    slice.transfer?.(0)
    await timer(REST_MS)
    signal.throwIfAborted()
    turnStart = performance.now()
  }
  return '0x' + hasher.finalize().toString()
}
