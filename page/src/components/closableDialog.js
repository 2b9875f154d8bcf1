// The one output of both dialogs: a request to the parent to close them.
// The parent owns isOpen; a dialog never changes it itself.
export const closableDialog = {
  emits: ['update:isOpen'],
  methods: {
    closeModal() {
      this.$emit('update:isOpen', false)
    },
  },
}
