// Stands in for the engine's FileReader: a read completes only when a test
// says so, with the bytes of what it was given, fewer (a file shrunk
// meanwhile) or more (a file grown meanwhile), or fails as the engine's read
// of a file that is gone does.
// jsdom's Blob has no arrayBuffer(); its own file reader gets the bytes.
const DomFileReader = FileReader
function bytesOf(blob) {
  return new Promise((resolve, reject) => {
    const reader = new DomFileReader()
    reader.onload = () => resolve(reader.result)
    reader.onerror = () => reject(reader.error)
    reader.readAsArrayBuffer(blob)
  })
}

export class ControlledReader {
  static reads = []
  readAsArrayBuffer(blob) {
    this.blob = blob
    this.aborted = false
    ControlledReader.reads.push(this)
  }
  async complete({ bytesMissing = 0, bytesAdded = 0 } = {}) {
    const bytes = new Uint8Array(await bytesOf(this.blob))
    const result = new Uint8Array(bytes.byteLength - bytesMissing + bytesAdded)
    result.set(bytes.subarray(0, result.byteLength))
    this.result = result.buffer
    this.onload?.()
  }
  fail(name) {
    this.error = new DOMException('the file is gone', name)
    this.onerror?.()
  }
  abort() {
    this.aborted = true
    this.onabort?.()
  }
}
