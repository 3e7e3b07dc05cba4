import corvalen from './index.cjs';

export const { convert, convertStream, convertFile, CorvalenError, checkOptions } = corvalen;
export default corvalen;
