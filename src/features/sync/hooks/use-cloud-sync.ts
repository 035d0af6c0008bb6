// Stand-in until cloud sync lands: nobody can sign in, so there is nothing to synchronise.
export function useCloudSync(): void {}
