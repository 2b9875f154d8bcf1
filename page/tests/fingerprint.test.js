import { createHash, randomBytes } from 'node:crypto'
import CryptoJS from 'crypto-js'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { FileChangedError, SLICE_BYTES, fingerprintOfFile } from '../src/fingerprint.js'
import { ControlledReader } from './controlledReader.js'

const MiB = 1024 * 1024

const fingerprint = (file, sliceBytes) => fingerprintOfFile(file, new AbortController().signal, sliceBytes)
const nodeFingerprint = (bytes) => '0x' + createHash('sha256').update(bytes).digest('hex')

// Bytes made from their offset when asked for, so a file far larger than the
// test's memory costs one slice at a time.
function generatedBytes(start, end) {
  const firstWord = Math.floor(start / 4)
  const words = new Uint32Array(Math.ceil(end / 4) - firstWord)
  for (let i = 0; i < words.length; i++) {
    let x = Math.imul(firstWord + i, 0x9e3779b1)
    x ^= x >>> 15
    x = Math.imul(x, 0x2c1b3c6d)
    words[i] = x ^ (x >>> 12)
  }
  return new Uint8Array(words.buffer, start - firstWord * 4, end - start)
}

// Stands in for the engine's file object: a size and slices that read as
// blobs. `sliceBytes` overrides what a slice holds, as a file shrunk after
// it was chosen would.
function generatedFile(size, sliceBytes = (start, end) => generatedBytes(start, end)) {
  return {
    size,
    slice: vi.fn((start, end) => new Blob([sliceBytes(start, end)])),
  }
}

function nodeFingerprintOfGenerated(size) {
  const hash = createHash('sha256')
  for (let start = 0; start < size; start += 8 * MiB) hash.update(generatedBytes(start, Math.min(start + 8 * MiB, size)))
  return '0x' + hash.digest('hex')
}

describe('fingerprint of a file', () => {
  it.each([
    ['empty', '', '0xe3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
    ['"abc"', 'abc', '0xba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
    [
      'two blocks',
      'abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq',
      '0x248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1',
    ],
  ])('%s', async (_, content, expected) => {
    expect(await fingerprint(new Blob([content]))).toBe(expected)
  })

  // The edges of the 4-byte word, the 64-byte block and the slice, and bytes
  // with the high bit set, are where slicing and word packing go wrong.
  it.each([
    ['one byte', 1],
    ['not a multiple of 4', 3],
    ['last block with room for the length', 55],
    ['last block without room for the length', 56],
    ['one block less a byte', 63],
    ['one block', 64],
    ['one block and a byte', 65],
    ['one slice less a byte', SLICE_BYTES - 1],
    ['exactly one slice', SLICE_BYTES],
    ['one slice and a byte', SLICE_BYTES + 1],
    ['two slices and 3 bytes', 2 * SLICE_BYTES + 3],
  ])('agrees with an independent digest: %s (%i random bytes)', async (_, length) => {
    const bytes = randomBytes(length)
    expect(await fingerprint(new Blob([bytes]))).toBe(nodeFingerprint(bytes))
  })

  // Slices that end inside a word or a block leave the hasher a tail to
  // carry into the next slice.
  it.each([
    [1, 200],
    [3, 200],
    [65, 1000],
    [4099, 10007],
  ])('agrees with an independent digest in slices of %i bytes (%i random bytes)', async (sliceBytes, length) => {
    const bytes = randomBytes(length)
    expect(await fingerprint(new Blob([bytes]), sliceBytes)).toBe(nodeFingerprint(bytes))
  })

  // Past 512 MiB the length in bits needs more than 32 bits: one call over
  // the whole file puts the padding in the wrong word there.
  it('is right past 512 MiB, in a file not a multiple of 4 or 64 bytes', async () => {
    const size = 512 * MiB + SLICE_BYTES + 13
    const file = generatedFile(size)
    expect(await fingerprint(file)).toBe(nodeFingerprintOfGenerated(size))
    expect(file.slice).toHaveBeenCalledTimes(Math.ceil(size / SLICE_BYTES))
  }, 600_000)
})

describe('a read that stops', () => {
  it('reads nothing when stopped before it starts', async () => {
    const file = generatedFile(3 * SLICE_BYTES)
    const stop = new AbortController()
    stop.abort()
    await expect(fingerprintOfFile(file, stop.signal)).rejects.toThrow(/aborted/)
    expect(file.slice).not.toHaveBeenCalled()
  })

  it('reads no further slice once stopped', async () => {
    const stop = new AbortController()
    // The stop comes while the second slice is read; the first was hashed.
    const file = generatedFile(5 * SLICE_BYTES, (start, end) => {
      if (start === SLICE_BYTES) queueMicrotask(() => stop.abort())
      return generatedBytes(start, end)
    })
    await expect(fingerprintOfFile(file, stop.signal)).rejects.toThrow(/aborted/)
    await new Promise((resolve) => setTimeout(resolve, 50))
    expect(file.slice.mock.calls.map(([start]) => start)).toEqual([0, SLICE_BYTES])
  })

  // A stop comes in a task of its own (a click on remove, a timer); the
  // hashing must let such tasks run between pieces, not only at the slice's
  // end. The clock is faked so that every look at it finds a turn due.
  it('stops within a turn when the stop comes while a slice is hashed', async () => {
    const stop = new AbortController()
    let clock = 0
    let looks = 0
    let looksAfterStopAsked = -1
    const now = vi.spyOn(performance, 'now').mockImplementation(() => {
      looks++
      if (looksAfterStopAsked >= 0) looksAfterStopAsked++
      if (looks === 10) {
        looksAfterStopAsked = 0
        setTimeout(() => stop.abort(), 0)
      }
      return (clock += 1000)
    })
    try {
      await expect(fingerprintOfFile(generatedFile(SLICE_BYTES), stop.signal)).rejects.toThrow(/aborted/)
    } finally {
      now.mockRestore()
    }
    // A piece costs two looks: the turn's check and the turn's end.
    expect(looksAfterStopAsked).toBeLessThanOrEqual(2)
  })

  it.each([
    ['shrunk inside the first slice', 100, 60],
    ['shrunk to a slice edge', 2 * SLICE_BYTES + 5, 2 * SLICE_BYTES],
    ['emptied', 10, 0],
  ])('rejects a file %s with a short read', async (_, size, bytesLeft) => {
    const file = generatedFile(size, (start, end) => generatedBytes(start, Math.max(start, Math.min(end, bytesLeft))))
    const result = fingerprint(file)
    await expect(result).rejects.toBeInstanceOf(FileChangedError)
    await expect(result).rejects.toThrow(/^read \d+ of \d+ bytes at offset \d+$/)
  })
})

describe('reads through the engine\'s reader', () => {
  const reads = () => ControlledReader.reads
  const nextRead = (count) => vi.waitFor(() => expect(reads()).toHaveLength(count))

  beforeEach(() => {
    ControlledReader.reads = []
    vi.stubGlobal('FileReader', ControlledReader)
  })

  afterEach(() => {
    vi.unstubAllGlobals()
    vi.restoreAllMocks()
  })

  // The engine reads a slice of no bytes without opening the file, so only a
  // read of the file itself finds an empty file gone or grown.
  it('reads an empty file as itself', async () => {
    const file = new File([], 'empty.pdf')
    const result = fingerprint(file)
    await nextRead(1)
    expect(reads()[0].blob).toBe(file)
    await reads()[0].complete()
    expect(await result).toBe(nodeFingerprint(Buffer.alloc(0)))
  })

  it.each([
    ['is gone', (read) => read.fail('NotFoundError'), (result, read) => expect(result).rejects.toBe(read.error)],
    [
      'has bytes now',
      (read) => read.complete({ bytesAdded: 3 }),
      (result) => expect(result).rejects.toBeInstanceOf(FileChangedError),
    ],
  ])('rejects an empty file that %s', async (_, endRead, expectRejection) => {
    const result = fingerprint(new File([], 'empty.pdf'))
    await nextRead(1)
    await endRead(reads()[0])
    await expectRejection(result, reads()[0])
  })

  // The loader's round trip is hidden only if the next slice's read is under
  // way while this one is hashed. Slices smaller than a piece: one call into
  // the hasher a slice.
  it('has the next slice\'s read begun before a slice is hashed', async () => {
    const sliceBytes = 64
    const bytes = randomBytes(3 * sliceBytes)
    const update = CryptoJS.algo.SHA256.update
    const readsBegunAtEachHash = []
    vi.spyOn(CryptoJS.algo.SHA256, 'update').mockImplementation(function (piece) {
      readsBegunAtEachHash.push(reads().length)
      return update.call(this, piece)
    })
    const result = fingerprint(new Blob([bytes]), sliceBytes)
    for (let slice = 0; slice < 3; slice++) {
      await nextRead(slice + 1)
      await reads()[slice].complete()
    }
    expect(await result).toBe(nodeFingerprint(bytes))
    expect(readsBegunAtEachHash).toEqual([2, 3, 3])
  })
})
