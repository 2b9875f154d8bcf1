import CryptoJS from 'crypto-js'

// Bytes read from the file at a time. Each read is a round trip to the
// engine's file loader, so slices are large enough that the round trips cost
// little next to the hashing, and small enough that the page holds only a few
// MiB whatever the file's size. A multiple of the 64-byte hash block, so the
// hasher carries nothing over from one slice to the next.
export const SLICE_BYTES = 4 * 1024 * 1024

// Bytes handed to the hasher in one call. The clock is looked at between
// pieces, so a turn ends soon after its time is up even on a slow machine.
const PIECE_BYTES = 64 * 1024

// Hashing time after which the page gets a turn (input, dialogs, a close
// request), in milliseconds: well under what a user notices as a stall.
const TURN_MS = 40

// The file ended before its reported size: it was shrunk or replaced after
// it was chosen. Its digest would describe other bytes than the chosen file's.
export class ShortReadError extends Error {
  constructor(offset, expected, got) {
    super(`read ${got} of ${expected} bytes at offset ${offset}`)
    this.name = 'ShortReadError'
  }
}

// Resolves in a task of its own, so that the events waiting in the page's
// queue run first. A message channel, unlike a nested timer, adds no delay.
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel()
    channel.port1.onmessage = () => {
      channel.port1.close()
      resolve()
    }
    channel.port2.postMessage(null)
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

// "0x" and the lower-case hex SHA-256 of the file's bytes, read slice by
// slice into crypto-js's progressive hasher. The hasher keeps only the
// unhashed tail of a block and counts the length in a double, so its final
// block is right past 2^32 bits, where one call over the whole file is not.
// Rejects with `signal.reason` once `signal` is aborted, with a
// ShortReadError or the reader's error when the file cannot be read whole.
export async function fingerprintOfFile(file, signal, sliceBytes = SLICE_BYTES) {
  const hasher = CryptoJS.algo.SHA256.create()
  const size = file.size
  const sliceAt = (start) => {
    const read = readSlice(file, start, Math.min(start + sliceBytes, size), signal)
    read.catch(() => {}) // awaited later, or dropped when the hashing stops first
    return read
  }
  let turnStart = performance.now()
  let next = size > 0 ? sliceAt(0) : null
  for (let start = 0; start < size; start += sliceBytes) {
    const bytes = new Uint8Array(await next)
    signal.throwIfAborted()
    // The next slice is read while this one is hashed.
    next = start + sliceBytes < size ? sliceAt(start + sliceBytes) : null
    for (let piece = 0; piece < bytes.length; piece += PIECE_BYTES) {
      if (performance.now() - turnStart >= TURN_MS) {
        await nextTask()
        signal.throwIfAborted()
        turnStart = performance.now()
      }
      hasher.update(CryptoJS.lib.WordArray.create(bytes.subarray(piece, piece + PIECE_BYTES)))
    }
  }
  return '0x' + hasher.finalize().toString()
}
